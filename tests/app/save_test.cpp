// Saving documents byte for byte in the encoding, mark and line ending they were read with; Save and
// SaveAll on clean and modified documents; failed writes; closing one tab and several tabs with their
// questions answered through the dialog's buttons.
#include <sys/stat.h>

#include <filesystem>

#include "app/save.h"
#include "docs_harness.h"

namespace docs_test {
namespace {

using namespace std::chrono_literals;

TEST(SaveRoundTrip, EncodingMarkAndLineEndingKept) {
  struct Case {
    const char* name;
    std::string bytes;
    int64_t at;  // where the edit goes, in the buffer's text
    std::string insert;
    std::string want;
  } cases[] = {
      {"u8.txt", "héllo\n", 6, "!", "héllo!\n"},
      {"bom.txt", "\xEF\xBB\xBFx\n", 1, "y", "\xEF\xBB\xBFxy\n"},
      {"le.txt", std::string("\xFF\xFEh\0\n\0", 6), 1, "€", std::string("\xFF\xFEh\0\xAC\x20\n\0", 8)},
      {"be.txt", std::string("\xFE\xFF\0h\0\n", 6), 1, "😀", std::string("\xFE\xFF\0h\xD8\x3D\xDE\x00\0\n", 10)},
      {"gbk.txt", "\xC4\xE3\xBA\xC3\x0A", 7, "!", "\xC4\xE3\xBA\xC3\x0A\x21"},
      {"crlf.txt", "a\r\nb\r\n", 1, "c", "ac\r\nb\r\n"},
      // A buffer line that already holds "\r\n" gets no doubled carriage return.
      {"crlf2.txt", "a\r\nb\r\n", 1, "\r\nz", "a\r\nz\r\nb\r\n"},
  };
  Harness h;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::Doc& d = h.open(h.file(c.name, c.bytes));
    d.buf()->insert(textbuf::ByteOffset{c.at}, c.insert);
    ASSERT_TRUE(d.modified());
    ASSERT_TRUE(app::writeDoc(*h.a, d).ok());
    EXPECT_EQ(readAll(d.path), c.want);
    EXPECT_FALSE(d.modified());
  }
}

TEST(SaveCommands, SaveRewritesACleanDocumentSaveAllSkipsIt) {
  Harness h;
  const std::string clean = h.file("clean.txt", "same\n"), dirty = h.file("dirty.txt", "old\n");
  app::Doc& c = h.open(clean);
  app::Doc& d = h.open(dirty);
  const auto past = std::filesystem::file_time_type::clock::now() - 1h;
  std::filesystem::last_write_time(clean, past);
  std::filesystem::last_write_time(dirty, past);
  d.buf()->insert(textbuf::ByteOffset{0}, "new ");

  app::SaveAll(*h.a);
  EXPECT_EQ(std::filesystem::last_write_time(clean), past);
  EXPECT_EQ(readAll(dirty), "new old\n");
  EXPECT_FALSE(d.modified());

  h.a->active = c.path;
  app::Save(*h.a);
  EXPECT_NE(std::filesystem::last_write_time(clean), past);
  EXPECT_EQ(readAll(clean), "same\n");
}

TEST(SaveCommands, APipelineHookTakesTheSaveOver) {
  Harness h;
  app::Doc& d = h.open(h.file("p.go", "package p\n"));
  int pipelined = 0;
  app::docsState(*h.a).hooks.savePipeline = [&](app::Doc&) { return ++pipelined > 0; };
  app::saveDoc(*h.a, d);
  EXPECT_EQ(pipelined, 1);
  // Snapshot, did-save (only when announced) and repository refresh follow a write.
  int snaps = 0, saves = 0, vcs = 0;
  auto& hooks = app::docsState(*h.a).hooks;
  hooks.snapshotSave = [&](app::Doc&) { ++snaps; };
  hooks.didSave = [&](app::Doc&) { ++saves; };
  hooks.refreshVcs = [&] { ++vcs; };
  ASSERT_TRUE(app::writeDoc(*h.a, d).ok());
  d.opened = true;
  ASSERT_TRUE(app::writeDoc(*h.a, d).ok());
  EXPECT_EQ(snaps, 2);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(vcs, 2);
}

TEST(SaveFailure, ReportedAndTheBufferStaysModified) {
  Harness h;
  const std::string p = h.file("gone.txt", "x\n");
  app::Doc& d = h.open(p);
  d.buf()->insert(textbuf::ByteOffset{0}, "y");
  // The path has become a folder: nothing can be written there.
  std::filesystem::remove(p);
  std::filesystem::create_directories(p + "/inside");
  EXPECT_FALSE(app::writeDoc(*h.a, d).ok());
  EXPECT_TRUE(d.modified());
  ASSERT_TRUE(h.until([] { return Harness::shown("保存失败"); }));
  EXPECT_TRUE(std::filesystem::is_directory(p + "/inside"));
}

TEST(CloseTab, AnswersOfTheQuestion) {
  struct Case {
    const char* button;
    std::string onDisk;
    bool open;
  } cases[] = {
      {"取消", "v1\n", true},
      {"不保存", "v1\n", false},
      {"保存", "v2 v1\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Harness h;
    const std::string p = h.file("m.txt", "v1\n");
    app::Doc& d = h.open(p);
    d.buf()->insert(textbuf::ByteOffset{0}, "v2 ");
    app::CloseDoc(*h.a, p);
    ASSERT_TRUE(h.until([] { return Harness::shown("m.txt 有未保存的更改。"); }));
    EXPECT_TRUE(Harness::shown("未保存的更改"));
    ASSERT_TRUE(h.clickButton(c.button));
    h.idle(100ms);
    EXPECT_TRUE(h.until([&] { return (app::find(*h.a, p) != nullptr) == c.open; }));
    EXPECT_EQ(readAll(p), c.onDisk);
  }
}

TEST(CloseTab, CleanClosesWithoutAsking) {
  Harness h;
  const std::string p = h.file("c.txt", "c");
  h.open(p);
  app::CloseDoc(*h.a, p);
  ASSERT_TRUE(h.until([&] { return h.a->docs.empty(); }));
  EXPECT_EQ(ui::queuedMessages(), 0u);
}

TEST(CloseTabs, OneQuestionThenSaveAllKeepsOnlyFailures) {
  Harness h("en");
  const std::string a = h.file("a.txt", "a"), b = h.file("b.txt", "b"), c = h.file("c.txt", "c");
  app::Doc& da = h.open(a);
  app::Doc& db = h.open(b);
  h.open(c);
  da.buf()->insert(textbuf::ByteOffset{1}, "1");
  db.buf()->insert(textbuf::ByteOffset{1}, "2");
  // b cannot be written.
  std::filesystem::remove(b);
  std::filesystem::create_directories(b + "/x");
  app::closeDocs(*h.a, {a, b, c});
  ASSERT_TRUE(h.until([] { return Harness::shown("Closing 3 file(s), 2 of them unsaved."); }));
  ASSERT_TRUE(h.clickButton("Save all"));
  ASSERT_TRUE(h.until([&] { return h.a->docs.size() == 1; }));
  EXPECT_EQ(h.a->docs[0]->path, b);
  EXPECT_EQ(readAll(a), "a1");
  EXPECT_TRUE(h.until([] { return Harness::shown("保存失败"); }));
}

}  // namespace
}  // namespace docs_test

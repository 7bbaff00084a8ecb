// Saving documents byte for byte in the encoding, mark and line ending they were read with (large
// ones through the buffer's chunks); Save and SaveAll on clean and modified documents; writes on the
// save worker while editing goes on, in order; failed writes; closing one tab and several tabs with
// their questions answered through the dialog's buttons.
#include <sys/stat.h>

#include <filesystem>
#include <future>

#include "app/docs/disk_change.h"
#include "app/docs/doc_codec.h"
#include "app/docs/save.h"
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
    ASSERT_TRUE(h.save(d).ok());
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
  ASSERT_TRUE(h.until([&] { return !d.modified(); }));
  EXPECT_EQ(std::filesystem::last_write_time(clean), past);
  EXPECT_EQ(readAll(dirty), "new old\n");

  h.a->active = c.path;
  app::Save(*h.a);
  ASSERT_TRUE(h.until([&] { return std::filesystem::last_write_time(clean) != past; }));
  EXPECT_EQ(readAll(clean), "same\n");
}

TEST(SaveCommands, AWillSaveParticipantTakesTheSaveOverAndSavedFollowsAWrite) {
  Harness h;
  app::Doc& d = h.open(h.file("p.go", "package p\n"));
  app::AppEvents& ev = h.a->services.events;
  // Participants are asked in phase order until one takes the save; the rest are not asked.
  std::vector<std::string> asked;
  ev.docWillSave.subscribe(app::Phase::Start, [&](app::Doc&) {
    asked.push_back("format");
    return true;
  });
  ev.docWillSave.subscribe(app::Phase::Save, [&](app::Doc&) {
    asked.push_back("imports");
    return false;
  });
  ev.docWillSave.subscribe(app::Phase::Announce, [&](app::Doc&) {
    asked.push_back("never");
    return true;
  });
  d.buf()->insert(textbuf::ByteOffset{0}, "// x\n");
  app::saveDoc(*h.a, d);
  EXPECT_EQ(asked, (std::vector<std::string>{"imports", "format"}));
  EXPECT_TRUE(d.modified());  // taken over: nothing written yet
  // Every successful write is announced once (history snapshot, the server's did-save, repository).
  int saved = 0;
  ev.docSaved.subscribe(app::Phase::Save, [&](app::Doc& s) {
    EXPECT_EQ(&s, &d);
    ++saved;
  });
  ASSERT_TRUE(h.save(d).ok());
  ASSERT_TRUE(h.save(d).ok());
  EXPECT_EQ(saved, 2);
}

// Holds the save worker until the returned promise is set, so a test can act while a write is
// certainly still under way.
std::promise<void> holdWriter(Harness& h) {
  std::promise<void> gate;
  app::docsState(*h.a).saves->push([open = gate.get_future().share()] { open.wait(); });
  return gate;
}

// The write runs on the save worker with a snapshot of the text: the document stays editable, what
// is typed meanwhile keeps it modified (the text written is the one marked saved), and a second save
// waits for the first, so the file ends up with the later text.
TEST(SaveAsync, EditsDuringTheWriteKeepTheDocumentModified) {
  Harness h;
  const std::string p = h.file("w.txt", "start\n");
  app::Doc& d = h.open(p);
  std::promise<void> gate = holdWriter(h);
  d.buf()->insert(textbuf::ByteOffset{0}, "one ");
  app::Save(*h.a);
  d.buf()->insert(textbuf::ByteOffset{0}, "two ");
  app::Save(*h.a);
  d.buf()->insert(textbuf::ByteOffset{0}, "three ");
  h.idle(100ms);
  EXPECT_EQ(readAll(p), "start\n");  // nothing written yet, and the view went on drawing
  EXPECT_TRUE(d.modified());
  gate.set_value();
  ASSERT_TRUE(h.until([&] { return app::docsState(*h.a).saving.empty(); }));
  EXPECT_EQ(readAll(p), "two one start\n");
  EXPECT_TRUE(d.modified());  // "three " is not on disk
  d.buf()->undo();
  EXPECT_EQ(d.buf()->text(), "two one start\n");
  EXPECT_FALSE(d.modified());
}

// A large file in every encoding and line ending is written through the buffer's chunks byte for
// byte as the whole text would be.
TEST(SaveAsync, LargeDocumentsComeBackByteForByte) {
  std::string text;
  for (int i = 0; text.size() < (3u << 20); ++i) text += "第 " + std::to_string(i) + " 行 line 😀 €\n";
  Harness h;
  for (auto enc : {app::fileEncoding::encUTF8, app::fileEncoding::encUTF16LE, app::fileEncoding::encGBK}) {
    for (auto eol : {app::LineEnding::LF, app::LineEnding::CRLF}) {
      SCOPED_TRACE(::testing::Message() << int(enc) << (eol == app::LineEnding::CRLF ? " crlf" : " lf"));
      const std::string want = app::encodeFile(app::withLineEnding(text, eol), enc);
      const std::string p = h.file("big" + std::to_string(int(enc)) + std::to_string(int(eol)) + ".txt", want);
      app::Doc& d = h.open(p);
      ASSERT_EQ(d.enc, enc);
      app::stopWatch(d);  // the emptied file below is not to be reloaded
      writeAll(p, "");
      ASSERT_TRUE(h.save(d).ok());
      EXPECT_TRUE(readAll(p) == want) << "sizes " << readAll(p).size() << " " << want.size();
    }
  }
}

TEST(SaveFailure, ReportedAndTheBufferStaysModified) {
  Harness h;
  const std::string p = h.file("gone.txt", "x\n");
  app::Doc& d = h.open(p);
  d.buf()->insert(textbuf::ByteOffset{0}, "y");
  // The path has become a folder: nothing can be written there.
  std::filesystem::remove(p);
  std::filesystem::create_directories(p + "/inside");
  EXPECT_FALSE(h.save(d).ok());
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

TEST(CloseTab, QuestionFollowsTheInterfaceLanguage) {
  Harness h("en");
  const std::string p = h.file("m.txt", "v1\n");
  h.open(p).buf()->insert(textbuf::ByteOffset{0}, "v2 ");
  app::CloseDoc(*h.a, p);
  ASSERT_TRUE(h.until([] { return Harness::shown("m.txt has unsaved changes."); }));
  EXPECT_TRUE(Harness::shown("Unsaved changes"));
  EXPECT_TRUE(h.clickButton("Don't save"));
  EXPECT_TRUE(h.until([&] { return app::find(*h.a, p) == nullptr; }));
  EXPECT_EQ(readAll(p), "v1\n");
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
  EXPECT_TRUE(h.until([] { return Harness::shown("Save failed"); }));
}

}  // namespace
}  // namespace docs_test

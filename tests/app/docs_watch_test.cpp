// Outside changes to open files through the real watcher: a clean document reloads, a modified one
// asks (in the interface language), a deleted file keeps its tab and its watch and counts as unsaved
// for every guard until saved or back, a recreated one reloads, a reload keeps the caret's line and
// column, the editor's own saves and identical rewrites change nothing, an unchanged stamp hides a
// change, a file grown past the read cap is reported once and not reloaded, and switching workspace
// ends every watch.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/docs/disk_change.h"
#include "app/docs/doc_read.h"
#include "app/docs/guard.h"
#include "app/docs/save.h"
#include "docs_harness.h"

namespace docs_test {
namespace {

using namespace std::chrono_literals;

TEST(DiskChange, CleanDocumentReloads) {
  Harness h;
  const std::string p = h.file("r.txt", "one\n");
  app::Doc& d = h.open(p);
  writeAll(p, "two\n");
  ASSERT_TRUE(h.until([&] { return d.buf()->text() == "two\n"; }));
  EXPECT_FALSE(d.modified());
  EXPECT_EQ(h.out, (std::vector<std::string>{"文件已在编辑器外更改，已重新加载：r.txt"}));
}

TEST(DiskChange, ModifiedDocumentAsksAndKeepingAsksAgain) {
  Harness h;
  const std::string p = h.file("c.txt", "base\n");
  app::Doc& d = h.open(p);
  d.buf()->insert(textbuf::ByteOffset{0}, "mine ");
  writeAll(p, "theirs\n");
  ASSERT_TRUE(h.until([] { return Harness::shown("c.txt 在编辑器外被修改，而你有未保存的改动。"); }));
  EXPECT_TRUE(Harness::shown("文件已在编辑器外更改"));
  EXPECT_TRUE(Harness::shown("重新加载会丢弃你在编辑器里的修改。"));
  ASSERT_TRUE(h.clickButton("保留我的改动"));
  h.idle(100ms);
  EXPECT_EQ(d.buf()->text(), "mine base\n");
  EXPECT_TRUE(d.modified());

  // The stamp stayed old, so the next outside change asks again; this time the file wins.
  writeAll(p, "theirs again\n");
  ASSERT_TRUE(h.until([] { return Harness::shown("重新加载"); }));
  ASSERT_TRUE(h.clickButton("重新加载"));
  ASSERT_TRUE(h.until([&] { return d.buf()->text() == "theirs again\n"; }));
  EXPECT_FALSE(d.modified());
}

TEST(DiskChange, DeletedKeepsTabAndWatchRecreatedReloads) {
  Harness h;
  const std::string p = h.file("d.txt", "here\n");
  app::Doc& d = h.open(p);
  std::filesystem::remove(p);
  ASSERT_TRUE(h.until([&] { return !h.out.empty(); }));
  EXPECT_EQ(h.out[0], "文件已从磁盘删除：d.txt");
  EXPECT_EQ(app::find(*h.a, p), &d);
  // The handle is kept: no leak, and starting again does not add a second watch.
  EXPECT_TRUE(d.watch.has_value());
  app::startWatch(*h.a, d);
  EXPECT_EQ(app::docsState(*h.a).watcher.count(), 1u);

  writeAll(p, "back\n");
  ASSERT_TRUE(h.until([&] { return d.buf()->text() == "back\n"; }));
  EXPECT_EQ(h.out.back(), "文件已在编辑器外更改，已重新加载：d.txt");
}

// A file deleted outside leaves the buffer as the only copy: the document says so and every guard
// asks about it until it is saved again (which recreates the file) or the file comes back.
TEST(DiskChange, DeletedFileCountsAsUnsavedUntilSavedOrBack) {
  enum class Guard { CloseWindow, Quit, SwitchWorkspace, CloseTab };
  for (Guard g : {Guard::CloseWindow, Guard::Quit, Guard::SwitchWorkspace, Guard::CloseTab}) {
    SCOPED_TRACE(static_cast<int>(g));
    Harness h("en");
    const std::string p = h.file("gone.go", "package gone\n");
    app::Doc& d = h.open(p);
    std::filesystem::remove(p);
    ASSERT_TRUE(h.until([&] { return Harness::shown("Deleted on disk"); }));
    EXPECT_FALSE(d.modified());
    EXPECT_TRUE(d.unsaved());
    EXPECT_TRUE(h.a->activeDocTitle()->modified);  // the window title carries the unsaved mark

    switch (g) {
      case Guard::CloseWindow: EXPECT_EQ(app::guardClose(*h.a), ui::Decision::Refuse); break;
      case Guard::Quit: EXPECT_EQ(app::guardQuit(*h.a), ui::Decision::Refuse); break;
      case Guard::SwitchWorkspace:
        std::filesystem::create_directories(h.path("other"));
        app::switchRoot(*h.a, h.path("other"));
        break;
      case Guard::CloseTab: app::CloseDoc(*h.a, p); break;
    }
    ASSERT_TRUE(h.until([] { return Harness::shown("gone.go has unsaved changes."); }));
    ASSERT_TRUE(h.clickButton("Cancel"));
    h.idle(100ms);
    ASSERT_EQ(app::find(*h.a, p), &d);
    EXPECT_FALSE(h.a->allowExit);
    EXPECT_FALSE(std::filesystem::exists(p));
  }

  // Saving recreates the file and ends the state; so does the file coming back from outside.
  Harness h("en");
  const std::string p = h.file("gone.go", "package gone\n");
  app::Doc& d = h.open(p);
  std::filesystem::remove(p);
  ASSERT_TRUE(h.until([&] { return d.unsaved(); }));
  app::Save(*h.a);
  ASSERT_TRUE(h.until([&] { return !d.unsaved(); }));
  EXPECT_EQ(readAll(p), "package gone\n");
  EXPECT_FALSE(Harness::shown("Deleted on disk"));
  EXPECT_EQ(app::guardClose(*h.a), ui::Decision::Allow);

  std::filesystem::remove(p);
  ASSERT_TRUE(h.until([&] { return d.unsaved(); }));
  writeAll(p, "package gone\n");
  ASSERT_TRUE(h.until([&] { return !d.unsaved(); }));
  EXPECT_EQ(app::guardQuit(*h.a), ui::Decision::Allow);
}

// The question about an outside change over unsaved edits speaks the interface language, and
// reloading keeps the caret's line and column rather than its byte offset.
TEST(DiskChange, ConflictQuestionInEnglishAndReloadKeepsLineAndColumn) {
  Harness h("en");
  const std::string p = h.file("c.txt", "one\ntwo\nthree\n");
  app::Doc& d = h.open(p);
  d.buf()->insert(textbuf::ByteOffset{14}, "!");
  d.st->setCaret(textbuf::ByteOffset{10});  // line 3, after "th"
  writeAll(p, "a longer first line\none\nTHREE\nfour\n");
  ASSERT_TRUE(h.until([] { return Harness::shown("c.txt was changed outside the editor, and you have unsaved edits."); }));
  EXPECT_TRUE(Harness::shown("File changed outside the editor"));
  EXPECT_TRUE(Harness::shown("Reloading discards your edits in the editor."));
  EXPECT_TRUE(ui::probe::findRole("button", "Keep my edits") != nullptr);
  ASSERT_TRUE(h.clickButton("Reload"));
  ASSERT_TRUE(h.until([&] { return !d.modified(); }));
  const auto pos = d.buf()->current().toLineUtf16Column(d.st->caret());
  EXPECT_EQ(pos.line.value, 2);
  EXPECT_EQ(pos.column.value, 2);
}

TEST(Reload, KeepsLineColumnAndScrollClamped) {
  struct Case {
    const char* name;
    std::string before;
    int anchorLine, anchorCol, headLine, headCol;  // UTF-16 columns
    std::string after;
    int wantAnchorLine, wantAnchorCol, wantHeadLine, wantHeadCol;
  } cases[] = {
      {"same place", "ab\ncd\nef\n", 1, 1, 1, 1, "xxxxxx\ncd\nef\n", 1, 1, 1, 1},
      {"shorter line", "ab\ncdefgh\n", 1, 5, 1, 5, "ab\nc\n", 1, 1, 1, 1},
      {"fewer lines", "a\nb\nc\nd\n", 3, 1, 3, 1, "a\nbb\n", 2, 0, 2, 0},
      {"wide characters", "x\n你好世界\n", 1, 2, 1, 2, "x\nab你好\n", 1, 2, 1, 2},
      {"selection", "one\ntwo\nthree\n", 0, 1, 2, 3, "0\none\ntwo\nthree\n", 0, 1, 2, 3},
  };
  Harness h("en");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::Doc& d = h.open(h.file(std::string(c.name) + ".txt", c.before));
    const textbuf::Snapshot& s = d.buf()->current();
    d.st->setSelection({s.fromLineUtf16Column({textbuf::LineIndex{c.anchorLine}, textbuf::Utf16Column{c.anchorCol}}),
                        s.fromLineUtf16Column({textbuf::LineIndex{c.headLine}, textbuf::Utf16Column{c.headCol}})});
    app::reloadDoc(*h.a, d, c.after);
    const textbuf::Snapshot& n = d.buf()->current();
    const auto anchor = n.toLineUtf16Column(d.st->selection().anchor);
    const auto head = n.toLineUtf16Column(d.st->selection().head);
    EXPECT_EQ(anchor.line.value, c.wantAnchorLine);
    EXPECT_EQ(anchor.column.value, c.wantAnchorCol);
    EXPECT_EQ(head.line.value, c.wantHeadLine);
    EXPECT_EQ(head.column.value, c.wantHeadCol);
  }

  // The view stays where it was when the caret is on screen.
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "line " + std::to_string(i) + "\n";
  app::Doc& d = h.open(h.file("long.txt", lines));
  h.host.frame();
  d.st->setScrollY(100 * d.st->lineHeight());
  d.st->setCaret(d.buf()->current().lineStart(textbuf::LineIndex{110}));
  h.host.frames(2);
  const float scroll = d.st->scrollY();
  ASSERT_GT(scroll, 0);
  app::reloadDoc(*h.a, d, "changed\n" + lines.substr(7));
  h.host.frames(2);
  EXPECT_EQ(d.st->scrollY(), scroll);
  EXPECT_EQ(d.buf()->current().lineOf(d.st->caret()).value, 110);
}

TEST(DiskChange, OwnSavesAndIdenticalRewritesChangeNothing) {
  Harness h;
  const std::string p = h.file("s.txt", "a\n");
  app::Doc& d = h.open(p);
  d.buf()->insert(textbuf::ByteOffset{1}, "b");
  ASSERT_TRUE(h.save(d).ok());
  d.buf()->insert(textbuf::ByteOffset{0}, "unsaved ");
  h.idle(900ms);
  EXPECT_EQ(ui::queuedMessages(), 0u);
  EXPECT_TRUE(h.out.empty());
  EXPECT_EQ(d.buf()->text(), "unsaved ab\n");

  // The same bytes written from outside only restamp.
  d.buf()->undo();
  ASSERT_FALSE(d.modified());
  writeAll(p, "ab\n");
  h.idle(900ms);
  EXPECT_TRUE(h.out.empty());
  auto st = platform::statFile(p);
  EXPECT_TRUE(app::unchanged(d, *st));
}

TEST(DiskChange, AChangeThatKeepsSizeAndTimeIsNotNoticed) {
  Harness h;
  const std::string p = h.file("t.txt", "abc\n");
  app::Doc& d = h.open(p);
  app::stopWatch(d);  // driven by hand below
  d.watch.emplace();
  app::stamp(d);
  struct stat before {};
  ASSERT_EQ(::stat(p.c_str(), &before), 0);
  writeAll(p, "xyz\n");
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  app::onDiskChange(*h.a, d);
  EXPECT_EQ(d.buf()->text(), "abc\n");
  // Any difference in time is noticed.
  writeAll(p, "xyz\n");
  app::onDiskChange(*h.a, d);
  EXPECT_EQ(d.buf()->text(), "xyz\n");
}

// A clean document whose file grows past what is read: the buffer stays, and the user is told in the
// interface language (and the log says so) once, not at every further change; back under the cap,
// the file reloads again. The file is sparse, so nothing large is written.
TEST(DiskChange, AFileGrownPastTheCapIsReportedOnceAndNotReloaded) {
  for (const char* lang : {"zh-CN", "en"}) {
    SCOPED_TRACE(lang);
    Harness h(lang);
    const std::string p = h.file("big.txt", "abc\n");
    app::Doc& d = h.open(p);
    app::stopWatch(d);  // driven by hand below
    d.watch.emplace();
    app::stamp(d);
    std::filesystem::resize_file(p, app::kMaxDocBytes + 1);
    testing::internal::CaptureStderr();
    app::onDiskChange(*h.a, d);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.buf()->text(), "abc\n");
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(h.out, (std::vector<std::string>{i18n::Tf("doc.tooLargeOut", "big.txt")}));
    EXPECT_NE(log.find(p), std::string::npos) << log;

    std::filesystem::resize_file(p, app::kMaxDocBytes + 4096);
    app::onDiskChange(*h.a, d);
    EXPECT_EQ(h.out.size(), 1u);
    EXPECT_EQ(d.buf()->text(), "abc\n");

    writeAll(p, "small\n");
    app::onDiskChange(*h.a, d);
    EXPECT_EQ(d.buf()->text(), "small\n");
    EXPECT_EQ(h.out.size(), 2u);
  }
}

TEST(DiskChange, SwitchingWorkspaceEndsEveryWatch) {
  Harness h;
  h.open(h.file("a.txt", "a"));
  h.open(h.file("b.txt", "b"));
  EXPECT_EQ(app::docsState(*h.a).watcher.count(), 2u);
  std::filesystem::create_directories(h.path("other"));
  app::switchRoot(*h.a, h.path("other"));
  EXPECT_EQ(h.a->root, h.path("other"));
  EXPECT_TRUE(h.a->docs.empty());
  EXPECT_EQ(app::docsState(*h.a).watcher.count(), 0u);
}

}  // namespace
}  // namespace docs_test

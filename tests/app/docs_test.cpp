// Opening documents: kinds and encodings as the tab gets them, errors that add no tab, the same file
// found again by path key, huge files opened read-only and cut, viewer kinds, removal, the settings a
// new editor receives and the chords its key filter hands on.
#include <fcntl.h>
#include <sys/stat.h>

#include <future>

#include "app/docs/disk_change.h"
#include "app/docs/doc_read.h"
#include "app/docs/save.h"
#include "docs_harness.h"

namespace docs_test {
namespace {

using app::fileEncoding;
using app::fileKind;

TEST(DocsOpen, KindsAndEncodingsOfNewTabs) {
  struct Case {
    const char* name;
    std::string bytes;
    fileKind kind;
    fileEncoding enc;
    std::string text;  // the buffer's text
  } cases[] = {
      {"empty.md", "", fileKind::kindMarkdown, fileEncoding::encUTF8, ""},
      {"a.go", "package a\n", fileKind::kindText, fileEncoding::encUTF8, "package a\n"},
      {"bom.txt", "\xEF\xBB\xBFhi", fileKind::kindText, fileEncoding::encUTF8BOM, "hi"},
      // A mark beats the name: UTF-16 text called .png is text.
      {"le.png", std::string("\xFF\xFEh\0i\0", 6), fileKind::kindText, fileEncoding::encUTF16LE, "hi"},
      {"be.txt", std::string("\xFE\xFF\0h\0i", 6), fileKind::kindText, fileEncoding::encUTF16BE, "hi"},
      {"gbk.txt", "\xC4\xE3\xBA\xC3\x0A", fileKind::kindText, fileEncoding::encGBK, "你好\n"},
      {"pic.svg", "<svg/>", fileKind::kindSVG, fileEncoding::encUTF8, "<svg/>"},
  };
  Harness h;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::Doc& d = h.open(h.file(c.name, c.bytes));
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.enc, c.enc);
    EXPECT_EQ(d.buf()->text(), c.text);
    EXPECT_FALSE(d.readOnly());
    EXPECT_FALSE(d.modified());
    ASSERT_TRUE(d.watch.has_value());
    EXPECT_EQ(d.watch->size, static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(h.a->active, d.path);
    EXPECT_EQ(d.uri.rfind("file:///", 0), 0u);
  }
  EXPECT_EQ(h.a->docs.size(), std::size(cases));
}

TEST(DocsOpen, FailuresAddNoTab) {
  Harness h;
  std::filesystem::create_directories(h.path("dir"));
  ASSERT_EQ(::mkfifo(h.path("fifo").c_str(), 0644), 0);
  struct Case {
    std::string path;
    std::string error;  // a part of the error text
  } cases[] = {
      {h.path("missing.go"), "No such file"},
      {h.path("dir"), " 是一个目录"},
      // A FIFO must not block the UI thread.
      {h.path("fifo"), "不是普通文件"},
  };
  for (const auto& c : cases) {
    auto r = app::loadDocMode(*h.a, c.path, app::OpenMode::Normal);
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
  }
  // Text that is neither UTF-8 nor GB18030 (but passes the text test) fails with the encoding text.
  const std::string notGb = h.file("latin.txt", "caf\xE9 \x80\x80 ok");
  auto r = app::loadDocMode(*h.a, notGb, app::OpenMode::Normal);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "无法识别该文件的编码（试过 UTF-8 / UTF-16 / GBK）");
  EXPECT_TRUE(h.a->docs.empty());
  EXPECT_TRUE(h.a->active.empty());
}

TEST(DocsOpen, OpenFileFromAWorkerShowsFailureUnderItsTitle) {
  Harness h;
  const std::string p = h.file("w.txt", "x");
  std::async(std::launch::async, [&] { app::OpenFile(*h.a, p); }).get();
  ASSERT_TRUE(h.until([&] { return h.a->docs.size() == 1; }));
  EXPECT_EQ(h.a->active, p);
  std::async(std::launch::async, [&] { app::OpenFile(*h.a, h.path("nope.txt")); }).get();
  ASSERT_TRUE(h.until([&] { return h.shown("打开失败"); }));
  EXPECT_EQ(h.a->docs.size(), 1u);
}

TEST(DocsOpen, OpenViewNeedsTheWindowAndReportsUnderItsOwnTitle) {
  Harness h;
  const std::string p = h.file("v.txt", "v");
  h.a->win = {};
  app::OpenView(*h.a, p);
  h.idle(std::chrono::milliseconds(50));
  EXPECT_TRUE(h.a->docs.empty());
  h.a->win = ui::WindowId{1};
  app::OpenView(*h.a, p);
  ASSERT_TRUE(h.until([&] { return h.a->docs.size() == 1; }));
  EXPECT_TRUE(h.a->docs[0]->viewOnly);
  app::OpenView(*h.a, h.path("missing.txt"));
  EXPECT_TRUE(h.until([] { return Harness::shown("无法打开"); }));
}

TEST(DocsFind, SameFileBySegmentsButLetterCaseCountsOnLinux) {
  Harness h;
  const std::string lower = h.file("a.md", "lower");
  const std::string upper = h.file("A.md", "upper");
  app::Doc& first = h.open(lower);
  h.open(h.file("other.txt", "o"));
  // "." and ".." segments and doubled separators find the open tab and activate it.
  auto again = app::loadDocMode(*h.a, h.work.str() + "/./sub/..//a.md", app::OpenMode::Normal);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, &first);
  EXPECT_EQ(h.a->active, lower);
  // Letter case makes another file on Linux: two tabs.
  app::Doc& second = h.open(upper);
  EXPECT_NE(&second, &first);
  EXPECT_EQ(second.buf()->text(), "upper");
  EXPECT_EQ(h.a->docs.size(), 3u);
  EXPECT_EQ(app::find(*h.a, h.work.str() + "//A.md"), &second);
  EXPECT_EQ(app::find(*h.a, h.path("B.md")), nullptr);
  EXPECT_EQ(app::samePathKey(""), ".");
  // A normally opened document stays normal when asked for in view-only mode.
  auto view = app::loadDocMode(*h.a, lower, app::OpenMode::ViewOnly);
  EXPECT_FALSE((*view)->viewOnly);
}

TEST(DocsOpen, ViewOnlyAndViewerKinds) {
  Harness h;
  app::Doc& v = h.open(h.file("v.go", "package v\n"), app::OpenMode::ViewOnly);
  EXPECT_TRUE(v.viewOnly);
  EXPECT_TRUE(v.readOnly());
  EXPECT_FALSE(v.watch.has_value());

  const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
  app::Doc& img = h.open(h.file("pic.docx", png));
  EXPECT_EQ(img.kind, fileKind::kindOffice);
  EXPECT_TRUE(img.readOnly());
  EXPECT_FALSE(img.watch.has_value());
  EXPECT_EQ(img.buf()->text(), "");
  // Neither can be saved; the file stays as it was.
  EXPECT_EQ(app::writeDocFile(*h.a, img).error(), i18n::T("save.readonly"));
  EXPECT_EQ(readAll(img.path), png);
}

TEST(DocsOpen, HugeFileOpensReadOnlyCutAndIsNeverReloaded) {
  Harness h;
  // 40 MiB of log lines; a three-byte character straddles the 32 MiB cut.
  std::string bytes(app::kMaxDocBytes - 1, 'x');
  bytes[1000] = '\n';
  bytes += "€";
  bytes += std::string(8 << 20, 'y');
  const std::string p = h.file("big.log", bytes);
  app::Doc& d = h.open(p);
  EXPECT_TRUE(d.truncated);
  EXPECT_TRUE(d.readOnly());
  ASSERT_TRUE(d.watch.has_value());
  EXPECT_EQ(d.watch->size, static_cast<int64_t>(bytes.size()));
  // The incomplete character is dropped rather than failing the decode.
  EXPECT_EQ(d.buf()->size(), static_cast<int64_t>(app::kMaxDocBytes - 1));
  EXPECT_EQ(app::writeDocFile(*h.a, d).error(), i18n::T("save.readonly"));
  // An outside change to it reloads nothing.
  writeAll(p, "small now\n");
  app::onDiskChange(*h.a, d);
  EXPECT_EQ(d.buf()->size(), static_cast<int64_t>(app::kMaxDocBytes - 1));
  EXPECT_TRUE(h.out.empty());
}

TEST(DocsRemove, NextActiveIsTheLastTabAndTheWatchEnds) {
  Harness h;
  const std::string a = h.file("a.txt", "a"), b = h.file("b.txt", "b"), c = h.file("c.txt", "c");
  h.open(a);
  h.open(b);
  h.open(c);
  EXPECT_EQ(app::docsState(*h.a).watcher.count(), 3u);
  h.a->active = b;
  app::removeDoc(*h.a, b);
  ASSERT_EQ(h.a->docs.size(), 2u);
  EXPECT_EQ(h.a->docs[0]->path, a);
  EXPECT_EQ(h.a->active, c);
  EXPECT_EQ(app::docsState(*h.a).watcher.count(), 2u);
  // Removing a tab that is not active keeps the active one.
  app::removeDoc(*h.a, a);
  EXPECT_EQ(h.a->active, c);
  app::removeDoc(*h.a, c);
  EXPECT_TRUE(h.a->active.empty());
  EXPECT_EQ(app::docsState(*h.a).watcher.count(), 0u);
}

TEST(DocsNew, EditorGetsTheAppliedSettingsAndTheme) {
  Harness h;
  h.a->applied.TabSize = 2;
  h.a->applied.Spaces = true;
  h.a->applied.SoftWrap = true;
  h.a->applied.FontSize = 15;
  h.a->applied.LineHeight = 1.6f;
  h.a->light = true;
  auto d = app::newDoc(*h.a, h.path("x.go"), "package x\n");
  const auto& o = d->st->options();
  EXPECT_EQ(o.tabWidth, 2);
  EXPECT_EQ(o.indent, ui::editor::IndentWith::Spaces);
  EXPECT_EQ(o.softWrap, ui::editor::SoftWrap::On);
  EXPECT_EQ(o.fontSize, 15);
  EXPECT_FLOAT_EQ(o.lineHeight, 1.6f);
  EXPECT_EQ(o.wrapGuide, 120);
  EXPECT_EQ(d->st->colors().background, ui::editor::lightEditorColors().background);
  EXPECT_EQ(d->st->commentTokens().line, "//");
  EXPECT_TRUE(h.a->docs.empty());  // not listed

  // Later settings and theme changes reach open editors; read-only stays.
  app::Doc& ro = h.open(h.file("ro.txt", "r"), app::OpenMode::ViewOnly);
  app::settings now = h.a->applied;
  now.TabSize = 8;
  h.a->applySettings(now);
  EXPECT_EQ(ro.st->options().tabWidth, 8);
  EXPECT_TRUE(ro.readOnly());
  h.a->services.events.themeChanged.emit(false);
  EXPECT_EQ(ro.st->colors().background, ui::editor::darkEditorColors().background);
}

TEST(DocsKeys, ChordsHandedOnByTheKeyFilter) {
  Harness h;
  // The palette, code actions and terminals register these commands when they land.
  int palette = 0, actions = 0, terminals = 0;
  auto& commands = h.a->services.commands;
  commands.add({.id = "palette.symbols", .titleKey = "", .icon = "", .run = [&] { ++palette; }, .enabled = {}});
  commands.add({.id = "edit.codeActions", .titleKey = "", .icon = "", .run = [&] { ++actions; }, .enabled = {}});
  commands.add({.id = "terminal.new", .titleKey = "", .icon = "", .run = [&] { ++terminals; }, .enabled = {}});
  app::Doc& d = h.open(h.file("k.go", "package k\nfunc f() {\n}\n"));
  h.host.frames(3);
  ASSERT_TRUE(d.st->hasFocus());

  ASSERT_TRUE(h.host.press("Ctrl+F"));
  h.host.frames(2);
  EXPECT_TRUE(d.st->findBarOpen());
  ASSERT_TRUE(h.host.press("Escape"));
  h.host.frames(2);
  d.st->focus();
  h.host.frames(2);

  ASSERT_TRUE(h.host.press("Ctrl+T"));
  ASSERT_TRUE(h.host.press("Ctrl+Shift+`"));
  ASSERT_TRUE(h.host.press("Alt+Enter"));
  EXPECT_EQ(palette, 1);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(terminals, 1);
  // None of them reached the buffer.
  EXPECT_FALSE(d.modified());
}

TEST(DocsKeys, CtrlSSavesTheActiveDocumentAndTheTitleFollows) {
  Harness h;
  const std::string p = h.file("t.txt", "a\r\nb\r\n");
  app::Doc& d = h.open(p);
  h.host.frames(3);
  d.st->setCaret(textbuf::ByteOffset{1});
  h.host.type("c");
  EXPECT_TRUE(d.modified());
  ASSERT_TRUE(h.a->activeDocTitle());
  EXPECT_TRUE(h.a->activeDocTitle()->modified);
  ASSERT_TRUE(h.host.press("Ctrl+S"));
  ASSERT_TRUE(h.until([&] { return !d.modified(); }));
  EXPECT_EQ(readAll(p), "ac\r\nb\r\n");
  EXPECT_FALSE(h.a->activeDocTitle()->modified);
}

}  // namespace
}  // namespace docs_test

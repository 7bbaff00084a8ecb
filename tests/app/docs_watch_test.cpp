// Outside changes to open files through the real watcher: a clean document reloads, a modified one
// asks, a deleted file keeps its tab and its watch, a recreated one reloads, the editor's own saves and
// identical rewrites change nothing, an unchanged stamp hides a change, and switching workspace ends
// every watch.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/disk_change.h"
#include "app/guard.h"
#include "app/save.h"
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

TEST(DiskChange, OwnSavesAndIdenticalRewritesChangeNothing) {
  Harness h;
  const std::string p = h.file("s.txt", "a\n");
  app::Doc& d = h.open(p);
  d.buf()->insert(textbuf::ByteOffset{1}, "b");
  ASSERT_TRUE(app::writeDoc(*h.a, d).ok());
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

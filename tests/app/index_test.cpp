// The workspace index: which files the walk keeps (built-in folders, debug and test binaries, the
// ".gitignore" rules, links to folders), the same 20,001 files on every run of a truncated walk, and
// one build per root at a time with its end announced on the UI side.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/index/index_walk.h"
#include "app/index/workspace_index.h"
#include "support/spine_env.h"
#include "util/ignore_rules.h"

namespace {
namespace fs = std::filesystem;
using app::index::walkWorkspace;
using app::index::WorkspaceIndex;
using spine_test::TempDir;
using spine_test::writeAll;

void touch(const TempDir& t, const std::string& rel) {
  fs::create_directories(fs::path(t.str(rel)).parent_path());
  writeAll(t.str(rel), "x");
}

TEST(WorkspaceIndexWalk, KeepsOnlyWhatNoRuleSkipsAndDoesNotFollowFolderLinks) {
  TempDir t;
  writeAll(t.str(".gitignore"), "*.log\n/build2/\n!keep.log\n");
  for (const char* rel : {"vendor/v.go", "src/vendor/w.go", "node_modules/m.js", "__debug_bin1234", "app.exe", "x.test",
                          "a.log", "build2/y", "keep.log", ".git/config"})
    touch(t, rel);
  fs::create_directory_symlink("..", t.str("loop"));  // a loop: the walk must end
  const auto r = walkWorkspace(t.str(), util::loadIgnoreRules(t.str()));
  EXPECT_EQ(r.files, (std::vector<std::string>{".gitignore", "keep.log"}));
  EXPECT_FALSE(r.truncated);
}

TEST(WorkspaceIndexWalk, AFileLinkIsListedAndADanglingLinkIsNot) {
  TempDir t;
  touch(t, "real.go");
  fs::create_symlink("real.go", t.str("alias.go"));
  fs::create_symlink("missing.go", t.str("dangling.go"));
  const auto r = walkWorkspace(t.str(), std::nullopt);
  EXPECT_EQ(r.files, (std::vector<std::string>{"alias.go", "real.go"}));
}

TEST(WorkspaceIndexWalk, TruncatesAtTheLimitKeepingTheSameFilesEveryRun) {
  TempDir t;
  // 30,000 files in 30 folders, created in an order unlike the names' order.
  for (int d = 29; d >= 0; --d) {
    const std::string dir = t.str("d" + std::to_string(d));
    fs::create_directories(dir);
    for (int f = 999; f >= 0; --f) writeAll(dir + "/f" + std::to_string(f) + ".go", "");
  }
  WorkspaceIndex::Spawn now = [](std::function<void()> body) { body(); };
  std::vector<std::function<void()>> posted;
  auto ix = WorkspaceIndex::create(now, [&](std::function<void()> fn) { posted.push_back(std::move(fn)); });
  std::vector<std::string> first;
  for (int run = 0; run < 10; ++run) {
    ix->reset(t.str());
    ASSERT_TRUE(ix->build(t.str()));
    const auto snap = ix->snapshot();
    ASSERT_TRUE(snap.ready);
    ASSERT_EQ(snap.files->size(), 20001u);
    EXPECT_TRUE(std::is_sorted(snap.files->begin(), snap.files->end()));
    EXPECT_TRUE(ix->truncated());
    if (run == 0) first = *snap.files;
    EXPECT_EQ(*snap.files, first) << "run " << run;
  }
  // The first 20 folders in byte order (d0, d1, d10 .. d19, d2, d20 .. d26) whole, then the first
  // file of d27 trips the limit.
  EXPECT_EQ(first.front(), "d0/f0.go");
  EXPECT_NE(std::find(first.begin(), first.end(), "d26/f999.go"), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "d27/f0.go"), first.end());
  EXPECT_EQ(std::find(first.begin(), first.end(), "d27/f1.go"), first.end());
}

TEST(WorkspaceIndex, OneBuildPerRootAtATimeAndItsEndIsAnnounced) {
  TempDir t;
  touch(t, "a.go");
  std::vector<std::function<void()>> workers, posted;
  auto ix = WorkspaceIndex::create([&](std::function<void()> body) { workers.push_back(std::move(body)); },
                                   [&](std::function<void()> fn) { posted.push_back(std::move(fn)); });
  int announced = 0;
  ix->onReady([&] { ++announced; });
  ix->reset(t.str());
  EXPECT_TRUE(ix->build(t.str()));
  EXPECT_FALSE(ix->build(t.str()));  // asked again while the walk runs: no second walk
  ASSERT_EQ(workers.size(), 1u);
  EXPECT_FALSE(ix->snapshot().ready);
  EXPECT_EQ(ix->workspaceFiles(), (std::vector<std::string>{"a.go"}));  // walked on the caller's thread
  workers[0]();
  EXPECT_TRUE(ix->ready());
  ASSERT_EQ(posted.size(), 1u);
  posted[0]();
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(ix->build(t.str()));  // the first ended: a rebuild walks again
}

TEST(WorkspaceIndex, ABuildForAnOlderRootIsDropped) {
  TempDir a, b;
  touch(a, "a.go");
  touch(b, "b.go");
  std::vector<std::function<void()>> workers, posted;
  auto ix = WorkspaceIndex::create([&](std::function<void()> body) { workers.push_back(std::move(body)); },
                                   [&](std::function<void()> fn) { posted.push_back(std::move(fn)); });
  ix->reset(a.str());
  ix->build(a.str());
  ix->reset(b.str());
  ix->build(b.str());
  workers[1]();
  workers[0]();  // the older workspace's walk ends last
  EXPECT_EQ(*ix->snapshot().files, (std::vector<std::string>{"b.go"}));
  EXPECT_EQ(posted.size(), 1u);
  ix->reset("");
  EXPECT_TRUE(ix->workspaceFiles().empty());
}

}  // namespace

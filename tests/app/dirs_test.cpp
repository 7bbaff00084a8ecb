// The one-time move of the legacy configuration folder and the copy it falls back to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/dirs.h"
#include "support/spine_env.h"

namespace {

namespace fs = std::filesystem;
using spine_test::readAll;
using spine_test::ScopedEnv;
using spine_test::TempDir;
using spine_test::writeAll;

// A nested file shows whether the whole tree moves, not just the top folder.
void makeLegacy(const std::string& dir) {
  fs::create_directories(dir + "/sub");
  writeAll(dir + "/settings.json", R"({"theme":"light"})");
  writeAll(dir + "/sub/run-abc.json", "[]");
}

// With only the legacy folder present it is renamed, so nothing is left under the old name.
TEST(LegacyFolder, OnlyLegacyIsRenamed) {
  TempDir t;
  makeLegacy(t.str("tarnwood"));
  app::migrateLegacyDir(t.str("tarnwood"), t.str("corvo"));
  EXPECT_FALSE(fs::exists(t.str("tarnwood")));
  EXPECT_EQ(readAll(t.str("corvo/settings.json")), R"({"theme":"light"})");
  EXPECT_EQ(readAll(t.str("corvo/sub/run-abc.json")), "[]");
}

// When both folders exist, neither is touched: the new one keeps its own settings and gains no
// subfolder.
TEST(LegacyFolder, BothPresentNothingMoves) {
  TempDir t;
  makeLegacy(t.str("tarnwood"));
  fs::create_directories(t.str("corvo"));
  writeAll(t.str("corvo/settings.json"), "{}");
  app::migrateLegacyDir(t.str("tarnwood"), t.str("corvo"));
  EXPECT_EQ(readAll(t.str("corvo/settings.json")), "{}");
  EXPECT_FALSE(fs::exists(t.str("corvo/sub")));
  EXPECT_TRUE(fs::exists(t.str("tarnwood/settings.json")));
}

// When the rename fails the tree is copied, creating the missing parents, and the legacy folder is
// kept as a fallback.
TEST(LegacyFolder, FailedRenameCopiesAndKeepsTheLegacyFolder) {
  TempDir t;
  makeLegacy(t.str("tarnwood"));
  // The target's parent does not exist, so the rename fails; the copy creates it.
  std::string target = t.str("missing/parent/corvo");
  app::migrateLegacyDir(t.str("tarnwood"), target);
  EXPECT_EQ(readAll(target + "/settings.json"), R"({"theme":"light"})");
  EXPECT_EQ(readAll(target + "/sub/run-abc.json"), "[]");
  EXPECT_TRUE(fs::exists(t.str("tarnwood/settings.json")));
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The copied folder gets mode 0755.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// Symlinks to a file and to a folder outside the tree, and a FIFO, are left out of the copy.
TEST(LegacyFolder, CopyFollowsNoLinksAndSkipsSpecialFiles) {
  TempDir t;
  std::string src = t.str("tarnwood");
  makeLegacy(src);
  writeAll(t.str("outside-secret.txt"), "not yours");
  fs::create_directories(t.str("outside-dir"));
  writeAll(t.str("outside-dir/f.txt"), "not yours either");
  fs::create_symlink(t.str("outside-secret.txt"), src + "/link.txt");
  fs::create_directory_symlink(t.str("outside-dir"), src + "/linkdir");
  ASSERT_EQ(::mkfifo((src + "/pipe").c_str(), 0600), 0);
  app::copyTree(src, t.str("copy"));
  EXPECT_EQ(readAll(t.str("copy/settings.json")), R"({"theme":"light"})");
  // symlink_status is checked so a copied link would count even if its target was missing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(t.str("copy/link.txt"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(t.str("copy/linkdir"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(t.str("copy/pipe"))));
}

// configDir resolves under XDG_CONFIG_HOME and does the move on its first call.
TEST(LegacyFolder, ConfigDirMigratesUnderTheRoamingFolder) {
  TempDir t;
  ScopedEnv xdg("XDG_CONFIG_HOME", t.str().c_str());
  makeLegacy(t.str("tarnwood"));
  EXPECT_EQ(app::configDir(), t.str("corvo"));
  EXPECT_TRUE(fs::exists(t.str("corvo/settings.json")));
  EXPECT_FALSE(fs::exists(t.str("tarnwood")));
  // Later calls find the folder and move nothing.
  makeLegacy(t.str("tarnwood"));
  EXPECT_EQ(app::configDir(), t.str("corvo"));
  EXPECT_TRUE(fs::exists(t.str("tarnwood")));
}

}  // namespace

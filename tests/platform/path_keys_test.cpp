// Table tests run on Linux and Windows alike: path keys ignore letter case where the system's file
// names do (Windows) and keep it where they matter (Linux); folder names follow the system's rules.
#include <gtest/gtest.h>

#include <string>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/support/temp_dir.h"

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

TEST(PathKeys, CaseCountsOnlyWhereTheFileSystemKeepsIt) {
  struct Case {
    std::string a, b;
    bool sameOnLinux, sameOnWindows;
  };
  const Case cases[] = {
      {"/work/Main.go", "/work/main.go", false, true},
      {"/work/a/../b", "/work/b", true, true},
      {"/work//x/", "/work/x", true, true},
      {"/WORK/\xc3\x84rger.txt", "/work/\xc3\xa4rger.txt", false, true},  // non-ASCII letters too
      {"/work/x", "/work/y", false, false},
      {"/work/x", "/work/x/y", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::samePath(c.a, c.b), kWindows ? c.sameOnWindows : c.sameOnLinux) << c.a << " vs " << c.b;
    EXPECT_EQ(platform::pathKey(c.a) == platform::pathKey(c.b), platform::samePath(c.a, c.b));
  }
  EXPECT_EQ(platform::within("/Work/Src/a.go", "/work/src"), kWindows);
}

TEST(PathKeys, ApplicationFolderIsOneNameUnderTheConfigurationFolder) {
  const std::string base = kWindows ? "C:\\Users\\u\\AppData\\Roaming" : "/home/u/.config";
  testsupport::ScopedEnv cfg(kWindows ? "APPDATA" : "XDG_CONFIG_HOME", base);
  EXPECT_EQ(platform::configDirFor("corvo"), platform::joinPath(base, "corvo"));
  for (const char* bad : {"", ".", "..", "../etc", "a/b"}) EXPECT_EQ(platform::configDirFor(bad), "") << bad;
  EXPECT_EQ(platform::configDirFor("a\\b").empty(), kWindows);
}

}  // namespace

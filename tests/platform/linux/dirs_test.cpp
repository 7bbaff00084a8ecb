/*
 * Checks how the config and cache folders are derived from HOME and the XDG variables. ScopedEnv
 * sets or unsets each variable for the scope of one case. An XDG value counts only when absolute,
 * and a trailing slash is not doubled. An empty or relative value falls back to `.config` or
 * `.cache` under HOME. An application name that is not a single folder name gives an empty result.
 */
#include "platform/dirs.h"

#include <gtest/gtest.h>

#include "platform/support/temp_dir.h"

namespace {

using testsupport::ScopedEnv;

TEST(Dirs, XdgValuesAreUsedOnlyWhenAbsolute) {
  struct Case {
    std::optional<std::string> home, xdgConfig, xdgCache;
    std::string config, cache;
  };
  // Second row: `/cache/` plus the name gives `/cache/corvo`. Third row: the relative and empty
  // values both fall back to HOME.
  const Case cases[] = {
      {"/home/u", std::nullopt, std::nullopt, "/home/u/.config/corvo", "/home/u/.cache/corvo"},
      {"/home/u", "/cfg", "/cache/", "/cfg/corvo", "/cache/corvo"},
      {"/home/u", "relative/cfg", "", "/home/u/.config/corvo", "/home/u/.cache/corvo"},
  };
  for (const Case& c : cases) {
    // `std::nullopt` unsets the variable; each ScopedEnv restores it at the end of the iteration.
    ScopedEnv home("HOME", c.home);
    ScopedEnv cfg("XDG_CONFIG_HOME", c.xdgConfig);
    ScopedEnv cache("XDG_CACHE_HOME", c.xdgCache);
    EXPECT_EQ(platform::configDirFor("corvo"), c.config);
    EXPECT_EQ(platform::cacheDirFor("corvo"), c.cache);
  }
}

TEST(Dirs, ApplicationNameIsOneFolder) {
  ScopedEnv cfg("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(platform::configDirFor("tarnwood"), "/cfg/tarnwood");
  // A name that would climb out of the folder, or an empty one, yields no path at all.
  EXPECT_EQ(platform::configDirFor("../etc"), "");
  EXPECT_EQ(platform::configDirFor(""), "");
}

TEST(Dirs, RelativeHomeFallsBackToTheUserDatabase) {
  // The account database names a home for every user that runs the tests; "." never counts.
  ScopedEnv home("HOME", ".");
  ScopedEnv cfg("XDG_CONFIG_HOME", std::nullopt);
  std::string h = platform::homeDir();
  // An empty home means no account entry was found; `configHome` then has nothing to build on and
  // is empty too.
  if (!h.empty()) {
    EXPECT_EQ(h.front(), '/');
    EXPECT_EQ(platform::configHome(), h + "/.config");
  } else {
    EXPECT_EQ(platform::configHome(), "");
  }
}

}  // namespace

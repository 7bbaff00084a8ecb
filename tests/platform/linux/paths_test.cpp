/*
 * Table-driven checks of the string-only path helpers: cleaning, containment, comparison keys,
 * base and parent names, absolute paths and joining. Each case feeds one input and compares the
 * exact string or boolean returned, so a failure prints the offending input.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Paths, Clean) {
  struct Case {
    std::string in, want;
  };
  // A `..` cancels the component before it, but in a relative path nothing is left to cancel:
  // "a/b/../../../c" drops b and a, then keeps one `..` to give "../c". At the root, `..` is
  // absorbed, so "/.." becomes "/". An empty path cleans to ".".
  const Case cases[] = {
      {"", "."},          {"a/b", "a/b"},       {"a//b/", "a/b"},     {"/a/./b/../c", "/a/c"},
      {"/..", "/"},       {"/../a", "/a"},      {"../a", "../a"},     {"a/../..", ".."},
      {"a/..", "."},      {"./", "."},          {"///", "/"},         {"a/b/../../../c", "../c"},
      {"/a/b/c/../../d/", "/a/d"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::cleanPath(c.in), c.want) << c.in;
}

TEST(Paths, WithinComparesWholeComponents) {
  struct Case {
    std::string path, folder;
    bool want;
  };
  // Containment is decided on whole components, not string prefixes: "/a/bc" starts with "/a/b"
  // yet is outside it. Every path sits within "/", and an exact match counts as within.
  const Case cases[] = {
      {"/a/b", "/a/b", true},    {"/a/b/c", "/a/b", true},   {"/a/bc", "/a/b", false},
      {"/a/b/../x", "/a/b", false},  // cleaned first: /a/x
      {"/a/b/", "/a/b", true},   {"/a", "/a/b", false},      {"/x", "/", true},
      {"/A/b", "/a", false},  // letter case matters on Linux
      {"a/b", "a", true},        {"../a", ".", false},       {"a", ".", true},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::within(c.path, c.folder), c.want) << c.path << " in " << c.folder;
}

TEST(Paths, KeysNamesAndParents) {
  EXPECT_TRUE(platform::samePath("/a//b/./c", "/a/b/c"));
  EXPECT_FALSE(platform::samePath("/a/B", "/a/b"));
  // The key is the cleaned form, so a trailing slash does not make a second key for the same
  // folder.
  EXPECT_EQ(platform::pathKey("/x/y/"), "/x/y");

  struct Case {
    std::string in, base, parent;
  };
  // The root is its own base and parent, and the empty path behaves like "." for both.
  const Case cases[] = {
      {"/a/b/c", "c", "/a/b"}, {"/a/b/c/", "c", "/a/b"}, {"/a", "a", "/"},
      {"/", "/", "/"},         {"name", "name", "."},    {"", ".", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::baseName(c.in), c.base) << c.in;
    EXPECT_EQ(platform::parentPath(c.in), c.parent) << c.in;
  }
}

TEST(Paths, AbsoluteAndJoin) {
  const std::string cwd = std::filesystem::current_path().string();
  // A relative path is joined to the process's working folder and then cleaned, so "x/../y"
  // becomes "<cwd>/y".
  EXPECT_EQ(platform::absolutePath("x/../y"), cwd + "/y");
  EXPECT_EQ(platform::absolutePath("/p/./q"), "/p/q");
  EXPECT_EQ(platform::joinPath("/w", "src/a.go"), "/w/src/a.go");
  // An absolute second part replaces the base outright, and an empty second part leaves the base
  // unchanged.
  EXPECT_EQ(platform::joinPath("/w", "/etc/x"), "/etc/x");
  EXPECT_EQ(platform::joinPath("/w", ""), "/w");
  EXPECT_TRUE(platform::isAbsolutePath("/"));
  EXPECT_FALSE(platform::isAbsolutePath("rel/x"));
}

}  // namespace

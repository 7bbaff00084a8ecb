/*
 * Table tests for the util string helpers: split and join must be inverses, plus the edge cases of
 * line splitting, trimming, prefix and suffix tests and replacement.
 */
#include "util/strings.h"

#include <gtest/gtest.h>

namespace {

using Parts = std::vector<std::string>;

TEST(Strings, SplitAndJoin) {
  struct Case {
    std::string in, sep;
    Parts want;
  };
  // Each want joined with its separator must give back in, e.g. {"a","","b",""} joined with ","
  // rebuilds "a,,b,"; an empty separator leaves the input whole.
  const Case cases[] = {
      {"a,b,c", ",", {"a", "b", "c"}},
      {"a,,b,", ",", {"a", "", "b", ""}},
      {"", ",", {""}},
      {"a::b", "::", {"a", "b"}},
      {"abc", "", {"abc"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(util::split(c.in, c.sep), c.want) << c.in;
    EXPECT_EQ(util::join(c.want, c.sep.empty() ? "" : c.sep), c.in) << c.in;
  }
  EXPECT_EQ(util::splitLines("a\r\nb\n\nc"), (Parts{"a", "b", "", "c"}));
  EXPECT_EQ(util::splitLines("a\n"), (Parts{"a"}));
  EXPECT_EQ(util::splitLines(""), Parts{});
  EXPECT_EQ(util::splitLines("x\r"), (Parts{"x\r"}));  // a lone CR is content
}

TEST(Strings, TrimCaseAndReplace) {
  EXPECT_EQ(util::trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(util::trim("   "), "");
  EXPECT_EQ(util::trimLeft("  x "), "x ");
  EXPECT_EQ(util::trimRight("  x "), "  x");
  EXPECT_EQ(util::toLowerAscii("MiXeD Ä"), "mixed Ä");
  EXPECT_TRUE(util::startsWith("prefix", "pre"));
  EXPECT_FALSE(util::startsWith("pr", "pre"));
  EXPECT_TRUE(util::endsWith("file.go", ".go"));
  EXPECT_FALSE(util::endsWith("go", ".go"));
  // Replacement text is not scanned again: each of the three "a" becomes "aa", giving six; an
  // empty needle changes nothing.
  EXPECT_EQ(util::replaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(util::replaceAll("a.b.c", ".", ""), "abc");
  EXPECT_EQ(util::replaceAll("abc", "", "x"), "abc");
}

}  // namespace

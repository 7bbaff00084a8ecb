/*
 * Checks the ignore-rule parser and matchers. parseIgnoreRules turns rule text into an optional
 * list of rules, and ignored tests a path and entry kind against that list. globMatch and
 * matchSegs match a single segment and a list of segments. An empty result from parsing means
 * there are no rules, and ignored then matches nothing.
 */
#include "util/ignore_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using util::EntryKind;

TEST(IgnoreRules, NegationAnchorsAndDirectoryRules) {
  // The comment line and blank lines are dropped and the CRLF ending is accepted, leaving 3 rules.
  // The leading slash of /build/ anchors it (hasPath) and the trailing slash makes it dirOnly.
  const auto rules = util::parseIgnoreRules("# build output\n*.log\r\n!keep.log\n/build/\n\n");
  ASSERT_TRUE(rules);
  ASSERT_EQ(rules->size(), 3u);
  EXPECT_TRUE((*rules)[1].negate);
  EXPECT_TRUE((*rules)[2].dirOnly);
  EXPECT_TRUE((*rules)[2].hasPath);
  // *.log has no slash, so it matches at any depth, and the later !keep.log rule overrides it for
  // that name.
  EXPECT_FALSE(util::ignored(rules, "a/keep.log", EntryKind::File));
  EXPECT_TRUE(util::ignored(rules, "a/b.log", EntryKind::File));
  EXPECT_TRUE(util::ignored(rules, "build", EntryKind::Dir));
  // A leading ./ and a trailing slash on the path are ignored when matching the anchored rule.
  EXPECT_TRUE(util::ignored(rules, "./build/", EntryKind::Dir));
  // The anchored rule matches only at the root, not in a subfolder.
  EXPECT_FALSE(util::ignored(rules, "src/build", EntryKind::Dir));
  EXPECT_FALSE(util::ignored(rules, "build", EntryKind::File));  // a file named build is not the folder
  // A path written with a backslash is still caught by *.log.
  EXPECT_TRUE(util::ignored(rules, "a\\b.log", EntryKind::File));
  // The root itself is never ignored, even with rules present.
  EXPECT_FALSE(util::ignored(rules, ".", EntryKind::Dir));
  EXPECT_FALSE(util::ignored(std::nullopt, "a.log", EntryKind::File));
}

TEST(IgnoreRules, DoubleStarSpansAnyNumberOfFolders) {
  // ** stands for zero or more whole folders, so docs/a.md matches with zero folders in between.
  const auto rules = util::parseIgnoreRules("docs/**/*.md\n");
  for (const char* p : {"docs/a.md", "docs/x/a.md", "docs/x/y/a.md"}) EXPECT_TRUE(util::ignored(rules, p, EntryKind::File)) << p;
  // The folder docs alone falls short of the pattern's segments, and a pattern starting with docs
  // does not match below src.
  for (const char* p : {"docs/a.txt", "src/docs/a.md", "docs"}) EXPECT_FALSE(util::ignored(rules, p, EntryKind::File)) << p;
  // A trailing ** takes all remaining segments, but ** followed by c still needs c as the last
  // segment.
  EXPECT_TRUE(util::matchSegs({"a", "**"}, {"a", "b", "c"}));
  EXPECT_TRUE(util::matchSegs({"**", "c"}, {"a", "b", "c"}));
  EXPECT_FALSE(util::matchSegs({"**", "c"}, {"a", "c", "b"}));
}

TEST(IgnoreRules, CommentsEscapesAndEmptyText) {
  // Text with only comments and whitespace-only lines parses to no rules at all, not an empty
  // list.
  EXPECT_FALSE(util::parseIgnoreRules("# only a comment\n\n   \n"));
  // A backslash makes a leading # or ! literal, so neither starts a comment or a negation.
  const auto rules = util::parseIgnoreRules("\\#hash\n\\!bang\n");
  ASSERT_TRUE(rules);
  EXPECT_TRUE(util::ignored(rules, "#hash", EntryKind::File));
  EXPECT_TRUE(util::ignored(rules, "!bang", EntryKind::File));
  EXPECT_FALSE((*rules)[1].negate);
}

// [^...] and [!...] both negate a class. An unclosed class and a trailing backslash never match,
// and * matches the empty text but not across a slash. ? takes one whole multi-byte character, so
// matching is by character, not by byte.
TEST(IgnoreRules, Globs) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*.go", "main.go", true},      {"*.go", "main.gox", false},  {"?.c", "a.c", true},
      {"?.c", "ab.c", false},         {"[a-c]x", "bx", true},       {"[a-c]x", "dx", false},
      {"[^a-c]x", "dx", true},        {"[!a-c]x", "ax", false},     {"\\*", "*", true},
      {"\\*", "a", false},            {"[abc", "a", false},         {"a\\", "a", false},
      {"*", "", true},                {"a*", "a/b", false},         {"?", "中", true},
      {"*中*", "文中字", true},
  };
  for (const Case& c : cases) EXPECT_EQ(util::globMatch(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

// Many stars against a long run that almost matches: a backtracking matcher would not finish.
TEST(IgnoreRules, ManyStarsFinish) {
  // With 5000 letters and 7 stars, trying each split of the text would take far too long, so both
  // calls must finish promptly.
  const std::string many(5000, 'a');
  EXPECT_FALSE(util::globMatch("a*a*a*a*a*a*a*b", many));
  EXPECT_TRUE(util::globMatch("a*a*a*a*a*a*a*a", many));
  // The same limit applies at segment level: 8 ** segments over 200 segments with a final b that
  // never appears.
  std::vector<std::string> pattern, path(200, "a");
  for (int i = 0; i < 8; ++i) {
    pattern.push_back("**");
    pattern.push_back("a");
  }
  pattern.push_back("b");
  EXPECT_FALSE(util::matchSegs(pattern, path));
}

}  // namespace

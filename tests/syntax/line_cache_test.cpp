// The line-state cache against lexing from scratch after random edits, and the promise behind it:
// after an edit near the start, drawing a window far below lexes only a few lines.
#include <gtest/gtest.h>

#include <random>

#include "syntax/support/lex_helpers.h"
#include "ui/editor/syntax/line_cache.h"

namespace syntax {
namespace {

class VecLines : public LineProvider {
 public:
  std::vector<std::string> lines;
  int64_t lineCount() const override { return static_cast<int64_t>(lines.size()); }
  std::string_view line(int64_t i) const override { return lines[static_cast<size_t>(i)]; }
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t k = 0; k < lines.size(); ++k) s += (k ? "\n" : "") + lines[k];
  return s;
}

TEST(LineCache, MatchesFreshLexingAfterRandomEdits) {
  const Lexer& go = *languageForFile("a.go").lexer;
  const std::vector<std::string> pieces = {"x := 1", "/* open", "close */ y", "s := `raw", "end` + \"q\"",
                                           "// note", "func f() {}", "", "}", "z := \"/*\""};
  std::mt19937 rng(7);
  auto pick = [&] { return pieces[rng() % pieces.size()]; };
  VecLines text;
  for (int k = 0; k < 400; ++k) text.lines.push_back(pick());
  LineStateCache cache(go);
  int32_t version = 1;
  cache.reset(version);
  for (int round = 0; round < 300; ++round) {
    // Look at a random window first so that checkpoints exist, then edit.
    const int64_t at = static_cast<int64_t>(rng() % text.lines.size());
    for (int64_t l = at; l < std::min<int64_t>(at + 5, text.lineCount()); ++l) (void)cache.tokens(text, l);
    const int64_t first = static_cast<int64_t>(rng() % text.lines.size());
    switch (rng() % 3) {
      case 0:
        text.lines[static_cast<size_t>(first)] = pick();
        cache.noteEdit(first, 1, 1, ++version);
        break;
      case 1: {
        const int64_t n = 1 + static_cast<int64_t>(rng() % 70);
        std::vector<std::string> added;
        for (int64_t k = 0; k < n; ++k) added.push_back(pick());
        // The edited line is replaced by itself plus n new lines.
        text.lines.insert(text.lines.begin() + first + 1, added.begin(), added.end());
        cache.noteEdit(first, 1, 1 + n, ++version);
        break;
      }
      default: {
        const int64_t n = std::min<int64_t>(1 + static_cast<int64_t>(rng() % 70), text.lineCount() - first - 1);
        if (n <= 0) break;
        text.lines.erase(text.lines.begin() + first + 1, text.lines.begin() + first + 1 + n);
        cache.noteEdit(first, 1 + n, 1, ++version);
        break;
      }
    }
    if (round % 10 != 0) continue;
    const auto fresh = testing::lexText(go, joined(text.lines));
    for (int64_t l = 0; l < text.lineCount(); l += 1 + static_cast<int64_t>(rng() % 7))
      ASSERT_EQ(cache.tokens(text, l), fresh.tokens[static_cast<size_t>(l)]) << "round " << round << " line " << l;
  }
}

TEST(LineCache, EditNearStartLexesOnlyAFewLines) {
  VecLines text;
  for (int k = 0; k < 100000; ++k) text.lines.push_back(k % 10 == 0 ? "/* a */ x := `b` // c" : "y := f(x, 42)");
  LineStateCache cache(*languageForFile("a.go").lexer);
  cache.reset(1);
  for (int64_t l = 90000; l < 90060; ++l) (void)cache.tokens(text, l);
  text.lines[5] = "z := 7";
  cache.noteEdit(5, 1, 1, 2);
  text.lines.insert(text.lines.begin() + 8, "w := 1");
  cache.noteEdit(7, 1, 2, 3);
  const int64_t before = cache.linesLexed();
  for (int64_t l = 90000; l < 90060; ++l) (void)cache.tokens(text, l);
  EXPECT_LT(cache.linesLexed() - before, 3 * LineStateCache::kCheckpointEvery + 60);

  // An edit that opens a comment changes the lines up to the next "*/" (on line 10) and no further.
  text.lines[5] = "/* open";
  cache.noteEdit(5, 1, 1, 4);
  ASSERT_EQ(cache.tokens(text, 7).size(), 1u);
  EXPECT_EQ(cache.tokens(text, 7)[0].kind, TokenKind::Comment);
  std::vector<Token> plain;
  cache.lexer().lexLine(text.lines[90002], LexState{}, plain);
  EXPECT_EQ(cache.tokens(text, 90002), plain);
}

}  // namespace
}  // namespace syntax

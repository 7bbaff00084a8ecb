// The line-state cache against lexing from scratch after random edits, and the promise behind it:
// after an edit near the start, drawing a window far below lexes only a few lines.
#include <gtest/gtest.h>

#include <random>

#include "syntax/support/lex_helpers.h"
#include "syntax/line_cache.h"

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

// As above on a text longer than one lookup may lex, with scans (some partial, some for a version
// already gone) handed over between the edits: every answer given as exact is exact, and every
// provisional one is exact once settled.
TEST(LineCache, MatchesFreshLexingAfterRandomEditsAndScans) {
  const Lexer& go = *languageForFile("a.go").lexer;
  // Openers and closers are rare, so that an edit changes the states over a long stretch.
  std::vector<std::string> pieces = {"/* open", "close */ y", "s := `raw", "end` + \"q\"", "z := \"/*\""};
  for (const char* plain : {"x := 1", "// note", "func f() {}", "", "}", "y := f(x, 2)"})
    pieces.insert(pieces.end(), 6, plain);
  std::mt19937 rng(11);
  auto pick = [&] { return pieces[rng() % pieces.size()]; };
  VecLines text;
  for (int k = 0; k < 3000; ++k) text.lines.push_back(pick());
  // Small limits, so that lookups go provisional often.
  LineStateCache cache(go, {.maxCatchUp = 24, .guessLookback = 8});
  int32_t version = 1;
  cache.reset(version);
  for (int round = 0; round < 200; ++round) {
    const int64_t at = static_cast<int64_t>(rng() % text.lines.size());
    for (int64_t l = at; l < std::min<int64_t>(at + 5, text.lineCount()); ++l) (void)cache.tokens(text, l);
    if (auto job = cache.pendingScan(text.lineCount()); job && rng() % 2) {
      std::vector<LexState> states = scanStates(go, text, *job);
      // Often short, so that a scan ends inside the stretch an edit made suspect.
      states.resize(rng() % (rng() % 2 ? 40 : states.size() + 1) % (states.size() + 1));
      cache.acceptScan(rng() % 4 ? job->version : job->version - 1, job->from, states);
    }
    const int64_t first = static_cast<int64_t>(rng() % text.lines.size());
    if (rng() % 2) {
      text.lines[static_cast<size_t>(first)] = pick();
      cache.noteEdit(first, 1, 1, ++version);
    } else {
      const int64_t n = std::min<int64_t>(1 + static_cast<int64_t>(rng() % 300), text.lineCount() - first - 1);
      if (n > 0) {
        text.lines.erase(text.lines.begin() + first + 1, text.lines.begin() + first + 1 + n);
        std::vector<std::string> added;
        for (int64_t k = 0; k < n; ++k) added.push_back(pick());
        text.lines.insert(text.lines.begin() + first, added.begin(), added.end());
        cache.noteEdit(first, 1 + n, 1 + n, ++version);
      }
    }
    if (round % 20 != 0) continue;
    const auto fresh = testing::lexText(go, joined(text.lines));
    cache.settle(text);
    for (int64_t l = 0; l < text.lineCount(); l += 1 + static_cast<int64_t>(rng() % 150)) {
      std::vector<Token> got = cache.tokens(text, l);
      if (!cache.settled()) {
        cache.settle(text);
        got = cache.tokens(text, l);
      }
      ASSERT_EQ(got, fresh.tokens[static_cast<size_t>(l)]) << "round " << round << " line " << l;
    }
  }
}

TEST(LineCache, EditNearStartLexesOnlyAFewLines) {
  VecLines text;
  for (int k = 0; k < 100000; ++k) text.lines.push_back(k % 10 == 0 ? "/* a */ x := `b` // c" : "y := f(x, 42)");
  LineStateCache cache(*languageForFile("a.go").lexer);
  cache.reset(1);
  for (int64_t l = 90000; l < 90060; ++l) (void)cache.tokens(text, l);
  cache.settle(text);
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

// A text far longer than one lookup may lex, with block comments and raw strings over several lines
// and a comment opened 400 lines before the end that never closes: a state guessed a little above
// the last lines is wrong until the lines above have been lexed.
VecLines longGoText(int lines) {
  VecLines text;
  const std::vector<std::string> unit = {"/* open", "still comment `", "*/ x := 1", "s := `raw", "/* in raw",
                                         "end` + \"q\" // c", "func f() {}", ""};
  for (int k = 0; k < lines; ++k) text.lines.push_back(unit[static_cast<size_t>(k) % unit.size()]);
  text.lines[static_cast<size_t>(lines - 400)] = "/* long comment";
  for (int k = lines - 399; k < lines; ++k) text.lines[static_cast<size_t>(k)] = "x := `not code`";
  return text;
}

TEST(LineCache, FarJumpLexesABoundedNumberOfLines) {
  const VecLines text = longGoText(200000);
  LineStateCache cache(*languageForFile("a.go").lexer);
  cache.reset(1);
  const auto fresh = testing::lexText(*languageForFile("a.go").lexer, joined(text.lines));
  auto window = [&] {
    std::vector<std::vector<Token>> out;
    for (int64_t l = text.lineCount() - 60; l < text.lineCount(); ++l) out.push_back(cache.tokens(text, l));
    return out;
  };
  const std::vector<std::vector<Token>> exact(fresh.tokens.end() - 60, fresh.tokens.end());
  // The jump to the end: a provisional window, a bounded number of lines lexed, a scan pending.
  EXPECT_NE(window(), exact);
  EXPECT_LE(cache.linesLexed(), cache.limits().guessLookback + 60);
  EXPECT_FALSE(cache.settled());
  const auto job = cache.pendingScan(text.lineCount());
  ASSERT_TRUE(job);
  EXPECT_EQ(job->from, 0);
  // The scan's states, handed over in two parts (the first for a version no longer current is
  // dropped), settle the window to what lexing the whole text gives.
  const auto states = scanStates(cache.lexer(), text, *job);
  ASSERT_EQ(states.size(), static_cast<size_t>(text.lineCount()));
  cache.acceptScan(job->version - 1, 0, states);
  EXPECT_FALSE(cache.settled());
  const size_t half = states.size() / 2;
  cache.acceptScan(job->version, 0, std::span(states).first(half));
  EXPECT_FALSE(cache.settled());
  EXPECT_EQ(cache.pendingScan(text.lineCount())->from, static_cast<int64_t>(half));
  cache.acceptScan(job->version, static_cast<int64_t>(half), std::span(states).subspan(half));
  EXPECT_TRUE(cache.settled());
  const int64_t before = cache.linesLexed();
  EXPECT_EQ(window(), exact);
  EXPECT_LE(cache.linesLexed() - before, LineStateCache::kCheckpointEvery + 60);

}

TEST(LineCache, EditChangingEveryLaterStateSettlesByScan) {
  VecLines text;
  for (int k = 0; k < 100000; ++k) text.lines.push_back("x := f(1) // c");
  LineStateCache cache(*languageForFile("a.go").lexer);
  cache.reset(1);
  auto window = [&] {
    for (int64_t l = text.lineCount() - 60; l < text.lineCount(); ++l) (void)cache.tokens(text, l);
  };
  window();
  cache.settle(text);
  // A comment opened at the top and never closed: every state below changes, so lexing from the
  // edit would never meet the old states before the window.
  text.lines[3] = "/* open";
  cache.noteEdit(3, 1, 1, 2);
  const int64_t before = cache.linesLexed();
  window();
  EXPECT_LE(cache.linesLexed() - before, cache.limits().maxCatchUp + cache.limits().guessLookback + 60);
  EXPECT_FALSE(cache.settled());
  cache.settle(text);
  EXPECT_TRUE(cache.settled());
  const auto fresh = testing::lexText(cache.lexer(), joined(text.lines));
  for (int64_t l = text.lineCount() - 60; l < text.lineCount(); ++l)
    ASSERT_EQ(cache.tokens(text, l), fresh.tokens[static_cast<size_t>(l)]) << "line " << l;
}

}  // namespace
}  // namespace syntax

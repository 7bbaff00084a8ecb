// Completion ranking: prefix matches first in the server's order, exact case before other case, then
// fuzzy matches by score; match positions for highlighting; filter text used when present.
#include <gtest/gtest.h>

#include "syntax/completion_filter.h"

namespace syntax {
namespace {

std::vector<std::string> rank(const std::vector<std::pair<std::string, std::string>>& items, std::string_view typed) {
  std::vector<CompletionCandidate> c;
  for (const auto& [label, filter] : items) c.push_back({label, filter});
  std::vector<std::string> out;
  for (const RankedCompletion& r : rankCompletions(c, typed)) out.push_back(items[r.index].first);
  return out;
}

TEST(CompletionFilter, RankingTable) {
  struct Row {
    std::vector<std::pair<std::string, std::string>> items;
    std::string_view typed;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      // Prefix before fuzzy; exact case before other case; server order within the prefix tiers.
      {{{"Sprintf", ""}, {"Println", ""}, {"Print", ""}, {"print", ""}, {"prefix", ""}, {"Errorf", ""}},
       "Pr",
       {"Println", "Print", "print", "prefix", "Sprintf"}},
      // Word starts beat scattered letters among fuzzy matches.
      {{{"xaxbxc", ""}, {"abcDef", ""}, {"getBufferCount", ""}, {"gbc", ""}}, "gbc", {"gbc", "getBufferCount"}},
      {{{"foo_bar", ""}, {"fxoxoxbxar", ""}}, "fb", {"foo_bar", "fxoxoxbxar"}},
      // The filter text decides the match, not the label.
      {{{"Println(a ...any)", "Println"}, {"x", "Println"}, {"Printf", "zzz"}}, "Printl", {"Println(a ...any)", "x"}},
      // An empty prefix keeps everything in order.
      {{{"b", ""}, {"a", ""}}, "", {"b", "a"}},
      {{{"alpha", ""}}, "zz", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(rank(r.items, r.typed), r.expected) << r.typed;
}

TEST(CompletionFilter, MatchPositionsForHighlighting) {
  struct Row {
    std::string_view label, filter, typed;
    std::vector<uint32_t> positions;
    MatchTier tier;
  };
  const Row rows[] = {
      {"Println", "", "pri", {0, 1, 2}, MatchTier::PrefixOtherCase},
      {"getBufferCount", "", "gbc", {0, 3, 9}, MatchTier::Fuzzy},
      {"foo_bar", "", "fb", {0, 4}, MatchTier::Fuzzy},
      {"Println(a)", "Println", "Pl", {0, 5}, MatchTier::Fuzzy},
      {"item", "zzz", "zz", {}, MatchTier::Prefix},
  };
  for (const Row& r : rows) {
    const auto m = matchCompletion(r.label, r.filter, r.typed);
    ASSERT_TRUE(m) << r.label;
    EXPECT_EQ(m->positions, r.positions) << r.label;
    EXPECT_EQ(m->tier, r.tier) << r.label;
  }
  // Long labels and non-ASCII bytes do not break matching.
  EXPECT_TRUE(matchCompletion(std::string(5000, 'a') + "b", "", "ab"));
  EXPECT_TRUE(matchCompletion("größe", "", "grö"));
}

}  // namespace
}  // namespace syntax

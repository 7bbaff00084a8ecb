// Filtering and ranking of completion items by what the user has typed: items whose filter text (the
// label when there is none) starts with the typed text come first (exact letter case before other
// case), in the order the server gave; then items that contain the typed characters in order (fuzzy),
// best scored first, where matches at word starts and runs of adjacent characters score higher.
// Each result carries the byte offsets of the matched characters in the label, for highlighting.
// Pure functions; any thread. Used by the editor's completion popup.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace syntax {

enum class MatchTier : uint8_t { Fuzzy = 0, PrefixOtherCase = 1, Prefix = 2 };

struct CompletionMatch {
  MatchTier tier = MatchTier::Fuzzy;
  int score = 0;
  std::vector<uint32_t> positions;  // byte offsets in the label of the matched characters
};

// Matches typed text against one item; nullopt when it does not match. An empty typed text matches
// everything (tier Prefix, no positions).
std::optional<CompletionMatch> matchCompletion(std::string_view label, std::string_view filterText,
                                               std::string_view typed);

struct CompletionCandidate {
  std::string_view label;
  std::string_view filterText;  // empty: the label is used
};

struct RankedCompletion {
  size_t index = 0;  // into the candidates
  CompletionMatch match;
};

// The matching candidates, best first; ties keep the given order.
std::vector<RankedCompletion> rankCompletions(std::span<const CompletionCandidate> candidates, std::string_view typed);

}  // namespace syntax

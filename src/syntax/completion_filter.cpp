#include "syntax/completion_filter.h"

#include <algorithm>
#include <limits>

namespace syntax {

namespace {

constexpr size_t kMaxFuzzyLength = 256;  // beyond this, a plain subsequence match
constexpr int kNone = std::numeric_limits<int>::min() / 4;

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isLowerAscii(char c) { return c >= 'a' && c <= 'z'; }
bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
bool isAlnum(char c) { return isLowerAscii(c) || isUpperAscii(c) || (c >= '0' && c <= '9'); }

// A word start: the first character, one after a separator, or an upper-case letter after a lower-case one.
bool wordStart(std::string_view s, size_t j) {
  if (j == 0) return true;
  const char p = s[j - 1], c = s[j];
  if (!isAlnum(p) && isAlnum(c)) return true;
  return isLowerAscii(p) && isUpperAscii(c);
}

bool startsWith(std::string_view s, std::string_view prefix, bool foldCase) {
  if (prefix.size() > s.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k)
    if (foldCase ? fold(s[k]) != fold(prefix[k]) : s[k] != prefix[k]) return false;
  return true;
}

// The best subsequence match of typed in s (case folded), by dynamic programming over (typed index,
// candidate index). Returns the score and fills positions, or kNone.
// A plain left-to-right subsequence match for candidates too long to score, with a low score.
int greedy(std::string_view s, std::string_view typed, std::vector<uint32_t>& positions) {
  positions.clear();
  size_t j = 0;
  for (char t : typed) {
    while (j < s.size() && fold(s[j]) != fold(t)) ++j;
    if (j == s.size()) return kNone;
    positions.push_back(static_cast<uint32_t>(j++));
  }
  return -static_cast<int>(typed.size()) * 3;
}

int fuzzy(std::string_view s, std::string_view typed, std::vector<uint32_t>& positions) {
  if (s.size() > kMaxFuzzyLength) {
    std::vector<uint32_t> head;
    const int score = fuzzy(s.substr(0, kMaxFuzzyLength), typed, head);
    if (score != kNone) {
      positions = std::move(head);
      return score;
    }
    return greedy(s, typed, positions);
  }
  const size_t m = typed.size(), n = s.size();
  if (m == 0) return 0;
  if (m > n) return kNone;
  // best[i][j]: best score with typed[i] matched at s[j]; from[i][j]: where typed[i-1] was matched.
  std::vector<int> best(m * n, kNone);
  std::vector<int> from(m * n, -1);
  for (size_t i = 0; i < m; ++i) {
    const char t = fold(typed[i]);
    // The best score of row i-1 over columns < j, kept as we walk j.
    int runBest = kNone, runAt = -1;
    for (size_t j = i; j < n; ++j) {
      if (i > 0 && j >= 1) {
        const int prev = best[(i - 1) * n + (j - 1)];
        if (prev != kNone) {
          const int gapped = prev - 1;  // the gap penalty grows as the run best stays behind
          if (gapped > runBest || runBest == kNone) {
            runBest = prev;
            runAt = static_cast<int>(j - 1);
          }
        }
      }
      if (fold(s[j]) != t) continue;
      int gain = 1;
      if (s[j] == typed[i]) gain += 1;
      if (wordStart(s, j)) gain += j == 0 ? 8 : 6;
      if (i == 0) {
        best[j] = gain - static_cast<int>(std::min<size_t>(j, 3));
        continue;
      }
      int score = kNone, at = -1;
      const int adjacent = best[(i - 1) * n + (j - 1)];
      if (adjacent != kNone) {
        score = adjacent + gain + 5;
        at = static_cast<int>(j - 1);
      }
      if (runBest != kNone) {
        const int gap = static_cast<int>(j) - runAt - 1;
        const int viaGap = runBest + gain - std::min(gap, 3);
        if (gap > 0 && viaGap > score) {
          score = viaGap;
          at = runAt;
        }
      }
      best[i * n + j] = score;
      from[i * n + j] = at;
    }
  }
  int top = kNone, topAt = -1;
  for (size_t j = 0; j < n; ++j) {
    const int v = best[(m - 1) * n + j];
    if (v > top) top = v, topAt = static_cast<int>(j);
  }
  if (top == kNone) return kNone;
  positions.assign(m, 0);
  int j = topAt;
  for (size_t i = m; i-- > 0;) {
    positions[i] = static_cast<uint32_t>(j);
    j = from[i * n + static_cast<size_t>(j)];
  }
  return top;
}

}  // namespace

std::optional<CompletionMatch> matchCompletion(std::string_view label, std::string_view filterText,
                                               std::string_view typed) {
  const std::string_view key = filterText.empty() ? label : filterText;
  CompletionMatch m;
  if (typed.empty()) {
    m.tier = MatchTier::Prefix;
    return m;
  }
  if (startsWith(key, typed, false)) {
    m.tier = MatchTier::Prefix;
  } else if (startsWith(key, typed, true)) {
    m.tier = MatchTier::PrefixOtherCase;
  } else {
    std::vector<uint32_t> pos;
    const int score = fuzzy(key, typed, pos);
    if (score == kNone) return std::nullopt;
    m.tier = MatchTier::Fuzzy;
    m.score = score;
    if (key == label) m.positions = std::move(pos);
  }
  // Highlight positions on the label.
  if (m.tier != MatchTier::Fuzzy || key != label) {
    if (startsWith(label, typed, true)) {
      for (size_t k = 0; k < typed.size(); ++k) m.positions.push_back(static_cast<uint32_t>(k));
    } else if (m.positions.empty()) {
      std::vector<uint32_t> pos;
      if (fuzzy(label, typed, pos) != kNone) m.positions = std::move(pos);
    }
  }
  return m;
}

std::vector<RankedCompletion> rankCompletions(std::span<const CompletionCandidate> candidates, std::string_view typed) {
  std::vector<RankedCompletion> out;
  out.reserve(candidates.size());
  for (size_t k = 0; k < candidates.size(); ++k) {
    if (auto m = matchCompletion(candidates[k].label, candidates[k].filterText, typed))
      out.push_back({k, std::move(*m)});
  }
  std::stable_sort(out.begin(), out.end(), [](const RankedCompletion& a, const RankedCompletion& b) {
    if (a.match.tier != b.match.tier) return a.match.tier > b.match.tier;
    if (a.match.tier == MatchTier::Fuzzy && a.match.score != b.match.score) return a.match.score > b.match.score;
    return false;
  });
  return out;
}

}  // namespace syntax

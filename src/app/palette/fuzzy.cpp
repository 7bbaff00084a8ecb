// The fuzzy score (see fuzzy.h). Both texts are lower-cased and compared by code point; positions,
// runs and the separator before a match are counted in code points, the length penalty in bytes.
#include "app/palette/fuzzy.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "util/utf8.h"

namespace app::palette {
namespace {

constexpr int kRun = 8;        // a match right after the previous one
constexpr int kMatch = 2;      // any other match
constexpr int kWordStart = 6;  // a match at the start or after a separator
constexpr int kInName = 20;    // the file name holds the whole query

bool isSeparator(char32_t c) { return c == '/' || c == '_' || c == '-' || c == '.' || c == '\\'; }

inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// ASCII lower case by table: the inner loop of every keystroke's scoring.
struct LowerTable {
  char map[256];
  constexpr LowerTable() : map() {
    for (int i = 0; i < 256; ++i) map[i] = static_cast<char>((i >= 'A' && i <= 'Z') ? i + 32 : i);
  }
};
constexpr LowerTable kLower;

// Eight bytes at a time: no byte has its high bit set.
bool isAscii(std::string_view s) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080ULL) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

// The greedy match of the query's lower-cased characters over the path's (`at(j)`, n of them);
// nothing when a character is missing. Includes the file-name bonus, not the length penalty.
template <class At, class Seq>
std::optional<int> matchScore(size_t n, At at, const Seq& query) {
  int score = 0;
  size_t from = 0;
  bool first = true;
  size_t prev = 0;
  for (const auto q : query) {
    size_t j = from;
    while (j < n && at(j) != q) ++j;
    if (j == n) return std::nullopt;
    score += (!first && j == prev + 1) ? kRun : kMatch;
    if (j == 0 || isSeparator(static_cast<char32_t>(at(j - 1)))) score += kWordStart;
    prev = j;
    first = false;
    from = j + 1;
  }
  // The file name (after the last "/") holds the whole query.
  size_t start = 0;
  for (size_t i = n; i > 0; --i) {
    if (at(i - 1) == '/') {
      start = i;
      break;
    }
  }
  const size_t m = query.size();
  for (size_t i = start; i + m <= n; ++i) {
    size_t k = 0;
    while (k < m && at(i + k) == query[k]) ++k;
    if (k == m) {
      score += kInName;
      break;
    }
  }
  return score;
}

void lowerCodePoints(std::string_view s, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const auto d = util::utf8::decode(s, i);
    const unsigned char b = static_cast<unsigned char>(s[i]);
    out.push_back(b < 0x80 ? static_cast<char32_t>(asciiLower(static_cast<char>(b)))
                           : static_cast<char32_t>(u_tolower(static_cast<UChar32>(d.cp))));
    i += d.len;
  }
}

}  // namespace

FuzzyQuery::FuzzyQuery(std::string_view query) : ascii_(isAscii(query)) {
  lowerCodePoints(query, codePoints_);
  if (ascii_) {
    bytes_.assign(query);
    for (char& c : bytes_) c = asciiLower(c);
  }
}

std::optional<int> FuzzyQuery::score(std::string_view path) const {
  if (codePoints_.empty()) return 0;
  std::optional<int> s;
  // An ASCII path against an ASCII query: bytes are characters. Any other path goes by code point
  // (a non-ASCII character may lower-case to an ASCII one, as the Kelvin sign does to "k").
  if (ascii_ && isAscii(path)) {
    const char* d = path.data();
    s = matchScore(path.size(), [d](size_t j) { return kLower.map[static_cast<unsigned char>(d[j])]; }, bytes_);
  } else {
    thread_local std::u32string p;
    lowerCodePoints(path, p);
    s = matchScore(p.size(), [](size_t j) { return p[j]; }, codePoints_);
  }
  if (!s) return std::nullopt;
  return *s - static_cast<int>(path.size() / 4);
}

std::optional<int> fuzzyScore(std::string_view path, std::string_view query) { return FuzzyQuery(query).score(path); }

std::string lowerText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto d = util::utf8::decode(s, i);
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(asciiLower(static_cast<char>(b)));
    } else if (!d.valid) {
      out.push_back(s[i]);  // an invalid byte stays as it was
    } else {
      util::utf8::append(out, static_cast<char32_t>(u_tolower(static_cast<UChar32>(d.cp))));
    }
    i += d.len;
  }
  return out;
}

}  // namespace app::palette

// The fuzzy score (see fuzzy.h). Both texts are lower-cased and compared by code point; positions,
// runs and the separator before a match are counted in code points, the length penalty in bytes.
#include "app/palette/fuzzy.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "util/utf8.h"

namespace app::palette {
namespace {

constexpr int kRun = 8;        // a match right after the previous one
constexpr int kMatch = 2;      // any other match
constexpr int kWordStart = 6;  // a match at the start or after a separator
constexpr int kInName = 20;    // the file name holds the whole query

bool isSeparator(char32_t c) { return c == '/' || c == '_' || c == '-' || c == '.' || c == '\\'; }

inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The greedy match over two sequences of lower-cased characters; nothing when a character is missing.
template <class Seq>
std::optional<int> matchScore(const Seq& path, const Seq& query) {
  int score = 0;
  size_t from = 0;
  bool first = true;
  size_t prev = 0;
  for (const auto q : query) {
    size_t j = from;
    while (j < path.size() && path[j] != q) ++j;
    if (j == path.size()) return std::nullopt;
    score += (!first && j == prev + 1) ? kRun : kMatch;
    if (j == 0 || isSeparator(static_cast<char32_t>(path[j - 1]))) score += kWordStart;
    prev = j;
    first = false;
    from = j + 1;
  }
  return score;
}

template <class Seq>
bool nameHolds(const Seq& path, const Seq& query) {
  size_t start = 0;
  for (size_t i = path.size(); i > 0; --i) {
    if (path[i - 1] == '/') {
      start = i;
      break;
    }
  }
  return std::search(path.begin() + static_cast<std::ptrdiff_t>(start), path.end(), query.begin(), query.end()) !=
         path.end();
}

std::optional<int> asciiScore(std::string_view path, std::string_view query) {
  // Lower-case into per-thread buffers: the score runs for every indexed path on each keystroke.
  thread_local std::string p, q;
  p.assign(path);
  q.assign(query);
  for (char& c : p) c = asciiLower(c);
  for (char& c : q) c = asciiLower(c);
  auto s = matchScore(p, q);
  if (!s) return std::nullopt;
  if (nameHolds(p, q)) *s += kInName;
  return *s;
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

std::optional<int> fuzzyScore(std::string_view path, std::string_view query) {
  if (query.empty()) return 0;
  const int lengthPenalty = static_cast<int>(path.size() / 4);
  if (isAscii(query) && isAscii(path)) {
    auto s = asciiScore(path, query);
    if (!s) return std::nullopt;
    return *s - lengthPenalty;
  }
  thread_local std::u32string p, q;
  lowerCodePoints(path, p);
  lowerCodePoints(query, q);
  auto s = matchScore(p, q);
  if (!s) return std::nullopt;
  if (nameHolds(p, q)) *s += kInName;
  return *s - lengthPenalty;
}

}  // namespace app::palette

namespace app::palette {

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

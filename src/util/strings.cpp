/*
 * Each helper walks the caller's bytes with find or an index. trim, trimLeft and trimRight return
 * views into the caller's text, so they must not outlive it; split, splitLines, join, replaceAll
 * and toLowerAscii return owned copies.
 */
#include "util/strings.h"

namespace util {

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isAsciiSpace(s[i])) ++i;
  return s.substr(i);
}

std::string_view trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && isAsciiSpace(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view trim(std::string_view s) { return trimRight(trimLeft(s)); }

std::vector<std::string> split(std::string_view s, std::string_view sep) {
  std::vector<std::string> out;
  // Without this guard, find would match the empty separator at start each time, start would never
  // move and the loop would not end.
  if (sep.empty()) {
    out.emplace_back(s);
    return out;
  }
  size_t start = 0;
  while (true) {
    size_t k = s.find(sep, start);
    if (k == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, k - start));
    // Skipping the whole separator keeps matches from overlapping: splitting "aaa" at "aa" gives
    // {"", "a"}.
    start = k + sep.size();
  }
}

std::vector<std::string> splitLines(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  // An empty input gives no lines at all, where split gives {""}.
  while (start < s.size()) {
    size_t k = s.find('\n', start);
    size_t end = k == std::string_view::npos ? s.size() : k;
    size_t len = end - start;
    // A "\r" is dropped only before a "\n"; a last line without one keeps it, so "a\r" gives
    // {"a\r"}.
    if (len > 0 && s[end - 1] == '\r' && k != std::string_view::npos) --len;
    out.emplace_back(s.substr(start, len));
    if (k == std::string_view::npos) break;
    start = k + 1;
  }
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(sep);
    out.append(parts[i]);
  }
  return out;
}

// substr clamps to the text, so a prefix longer than s compares unequal instead of reading past
// the end.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string toLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t start = 0;
  while (true) {
    size_t k = s.find(from, start);
    if (k == std::string_view::npos) break;
    out.append(s.substr(start, k - start));
    out.append(to);
    start = k + from.size();
  }
  out.append(s.substr(start));
  return out;
}

}  // namespace util

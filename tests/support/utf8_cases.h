// Byte strings that UTF-8 decoders tend to read differently, with the characters every part of the
// system must see in them: an invalid byte is always one U+FFFD of one byte. The text buffer, the
// editor's drawing, the fonts, the toolkit's text, the JSON writers and the protocol positions are
// each checked against this one table by their own test program. Header-only.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace utf8_cases {

struct Char {
  char32_t cp;
  size_t len;
  // An invalid byte reads as U+FFFD of one byte; a real U+FFFD in the text takes three.
  bool invalid() const { return cp == 0xFFFD && len == 1; }
  size_t utf16Units() const { return cp >= 0x10000 ? 2 : 1; }
};

struct Case {
  const char* what;
  std::string bytes;
  std::vector<Char> chars;

  // Byte offsets of the character starts, and the end.
  std::vector<size_t> boundaries() const {
    std::vector<size_t> out{0};
    for (const Char& c : chars) out.push_back(out.back() + c.len);
    return out;
  }
  // The UTF-16 column at each boundary.
  std::vector<size_t> utf16Columns() const {
    std::vector<size_t> out{0};
    for (const Char& c : chars) out.push_back(out.back() + c.utf16Units());
    return out;
  }
  // The text as a strict decoder repairs it: each invalid byte replaced by U+FFFD.
  std::string repaired() const {
    std::string out;
    size_t at = 0;
    for (const Char& c : chars) {
      out += c.invalid() ? std::string("\xEF\xBF\xBD") : bytes.substr(at, c.len);
      at += c.len;
    }
    return out;
  }
};

inline constexpr Char kBad{0xFFFD, 1};

inline std::vector<Char> bad(size_t n) { return std::vector<Char>(n, kBad); }

inline std::vector<Char> join(std::initializer_list<std::vector<Char>> parts) {
  std::vector<Char> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Adjacent literals keep a hex escape from swallowing the letters after it.
inline const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"ASCII", "ab", {{'a', 1}, {'b', 1}}},
      {"two to four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {{0xE9, 2}, {0x4E2D, 3}, {0x1F600, 4}}},
      {"four-byte characters side by side", "\xF0\x9D\x84\x9E" "x" "\xF0\x9F\x98\x80", {{0x1D11E, 4}, {'x', 1}, {0x1F600, 4}}},
      {"last code point, a real U+FFFD and U+FFFF", "\xF4\x8F\xBF\xBF\xEF\xBF\xBD\xEF\xBF\xBF",
       {{0x10FFFF, 4}, {0xFFFD, 3}, {0xFFFF, 3}}},
      {"overlong, two bytes", "\xC0\xAF" "\xC1\x81", bad(4)},
      {"overlong, three bytes", "\xE0\x81\x81" "\xE0\x9F\xBF", bad(6)},
      {"overlong, four bytes", "\xF0\x80\x81\x81" "\xF0\x8F\xBF\xBF", bad(8)},
      {"encoded surrogates", "\xED\xA0\x80" "\xED\xBF\xBF", bad(6)},
      {"encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", bad(6)},
      {"above U+10FFFF", "\xF4\x90\x80\x80" "\xF5\x80\x80\x80" "\xF7\xBF\xBF\xBF", bad(12)},
      {"leads of five and six bytes", "\xF8\x88\x80\x80\x80" "\xFC\x84\x80\x80\x80\x80" "\xFE\xFF", bad(13)},
      {"lone continuation bytes", "\x80" "a" "\xBF\xBF" "b", join({bad(1), {{'a', 1}}, bad(2), {{'b', 1}}})},
      {"cut characters before other text", "\xE4\xB8" "x" "\xF0\x9F\x98" "y" "\xC3",
       join({bad(2), {{'x', 1}}, bad(3), {{'y', 1}}, bad(1)})},
      {"cut character at the end", "a" "\xF0\x9F\x98", join({{{'a', 1}}, bad(3)})},
      {"cut character before a whole one", "\xE4\xB8" "\xE4\xB8\xAD" "\xF0\x9F" "\xF0\x9F\x98\x80",
       join({bad(2), {{0x4E2D, 3}}, bad(2), {{0x1F600, 4}}})},
      {"mixed", "a\xFF" "\xE4\xB8\xAD" "\x80" "\xF0\x9F\x98\x80" "\xC3" "\xC3\xA9" "z",
       {{'a', 1}, kBad, {0x4E2D, 3}, kBad, {0x1F600, 4}, kBad, {0xE9, 2}, {'z', 1}}},
  };
  return all;
}

}  // namespace utf8_cases

// UTF-8 and UTF-16 helpers over byte strings that may hold invalid bytes: decoding and encoding code
// points, validity, sanitising (each invalid byte becomes U+FFFD), UTF-16 lengths and conversions,
// stepping by code point and cutting without splitting a character. Pure functions; any thread.
// An invalid byte always counts as one U+FFFD, so every helper here agrees on what a string holds.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace util::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

// One code point read at a byte offset. An invalid or truncated sequence reads as U+FFFD of length 1
// with `valid` false, so the next read starts at the following byte.
struct Decoded {
  char32_t cp = kReplacement;
  size_t len = 0;  // 0 only at or past the end of the string
  bool valid = false;
};

Decoded decode(std::string_view s, size_t pos = 0);
// Appends the UTF-8 form of `cp`; a surrogate or a value above U+10FFFF appends U+FFFD.
void append(std::string& out, char32_t cp);
std::string encode(char32_t cp);

bool isValid(std::string_view s);
// A copy with each invalid byte replaced by U+FFFD; valid text comes back unchanged.
std::string sanitize(std::string_view s);
size_t countCodePoints(std::string_view s);

// The number of UTF-16 code units the text needs (an invalid byte counts as one unit, U+FFFD).
size_t utf16Length(std::string_view s);
std::u16string toUtf16(std::string_view s);
// Lone surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view s);

// The byte offset of the next code point after `pos` (s.size() at the end), and of the code point
// that ends at `pos` (0 at the start). Both step over an invalid byte as one unit.
size_t next(std::string_view s, size_t pos);
size_t prev(std::string_view s, size_t pos);

// The longest prefix of at most `maxBytes` bytes that does not split a valid character.
std::string_view truncate(std::string_view s, size_t maxBytes);

}  // namespace util::utf8

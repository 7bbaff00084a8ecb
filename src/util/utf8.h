// The system's one UTF-8 decoder and UTF-16 column walker, over byte strings that may hold invalid
// bytes: decoding and encoding code points, validity, sanitising, UTF-16 lengths, columns and
// conversions, stepping by code point and cutting without splitting a character. The buffer, the
// editor's drawing, the fonts, the toolkit's text, the JSON writers and the protocol positions all read
// text through it, so they agree on what a string holds: an invalid byte is always one U+FFFD of one
// byte. Pure functions (the counter is a plain value); any thread.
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

// The UTF-16 code units of one decoded character: 2 above U+FFFF, else 1 (an invalid byte is U+FFFD).
inline size_t utf16Units(const Decoded& d) { return d.cp >= 0x10000 ? 2 : 1; }
// The number of UTF-16 code units the text needs (an invalid byte counts as one unit, U+FFFD).
size_t utf16Length(std::string_view s);
// The UTF-16 column walker: the byte offset in `line` where `units` UTF-16 code units have been
// counted. Columns past the end give line.size(); a column between the two halves of a surrogate
// pair gives the start of that character.
size_t byteAtUtf16(std::string_view line, size_t units);

// Counts the UTF-16 code units of a text that arrives in pieces (a rope's chunks). A character split
// between two pieces counts once, as utf16Length counts it in the joined text.
class Utf16Counter {
 public:
  void feed(std::string_view piece);
  // The units of everything fed so far, with bytes still held back counted as the text's end.
  size_t total() const;

 private:
  size_t units_ = 0;
  std::string held_;  // at most three bytes at the end of the last piece that may start a character
};
std::u16string toUtf16(std::string_view s);
// Lone surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view s);

// The byte offset of the next code point after `pos` (s.size() at the end), and the start of the
// code point before `pos` (0 at the start). Both step over an invalid byte as one unit.
size_t next(std::string_view s, size_t pos);
size_t prev(std::string_view s, size_t pos);
// The start of the character that holds `pos`: pos itself on a boundary, s.size() at or past the end.
size_t floor(std::string_view s, size_t pos);

// The longest prefix of at most `maxBytes` bytes that does not split a valid character.
std::string_view truncate(std::string_view s, size_t maxBytes);

}  // namespace util::utf8

// UTF-8 stepping for the text buffer: decoding one code point where an invalid byte counts as a
// one-byte character standing for U+FFFD, and its UTF-16 length. Pure functions; any thread.
#pragma once
#include <cstdint>
#include <string_view>

namespace textbuf {

struct DecodedChar {
  uint32_t codePoint = 0xFFFD;  // U+FFFD for an invalid byte
  int length = 1;               // bytes taken, 1 to 4
  bool valid = false;
};

// Decodes the character at the start of bytes (which must not be empty). Overlong forms, encoded
// surrogates, values above U+10FFFF and cut-off sequences are invalid and take one byte.
DecodedChar decodeUtf8(std::string_view bytes);

// UTF-16 code units of the character: 2 at or above U+10000, else 1.
inline int utf16Units(const DecodedChar& c) { return c.codePoint >= 0x10000 ? 2 : 1; }

// UTF-16 code units in bytes, counting each invalid byte as 1.
int64_t utf16Length(std::string_view bytes);

// Byte offset within line of the UTF-16 column (clamped: 0 for columns <= 0, the line's length past
// its end; a column inside a surrogate pair gives that character's own offset).
int64_t utf16ColumnToByte(std::string_view line, int64_t column);

}  // namespace textbuf

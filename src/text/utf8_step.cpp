// UTF-8 decoding with invalid bytes taken one at a time (each stands for U+FFFD).
#include "text/utf8_step.h"

namespace textbuf {

// The lead byte sets the length and its payload bits, and lo/hi narrow the second byte. For E2 82
// AC: cp = 0x2, then (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC, with length 3.
// Any failure returns `bad`, which takes one byte.
DecodedChar decodeUtf8(std::string_view s) {
  DecodedChar bad;
  if (s.empty()) return bad;
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c0 = b(0);
  if (c0 < 0x80) return DecodedChar{c0, 1, true};
  int len;
  uint32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    len = 2;
    cp = c0 & 0x1F;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    len = 3;
    cp = c0 & 0x0F;
    if (c0 == 0xE0) lo = 0xA0;  // overlong
    if (c0 == 0xED) hi = 0x9F;  // surrogates
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    len = 4;
    cp = c0 & 0x07;
    if (c0 == 0xF0) lo = 0x90;  // overlong
    if (c0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    // Continuation bytes 0x80–0xBF, the leads 0xC0/0xC1 and 0xF5–0xFF end up here.
    return bad;
  }
  // A cut-off sequence takes only its lead byte, so each following byte is decoded on its own.
  if (s.size() < static_cast<size_t>(len)) return bad;
  if (b(1) < lo || b(1) > hi) return bad;
  cp = (cp << 6) | (b(1) & 0x3F);
  for (int i = 2; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return bad;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  return DecodedChar{cp, len, true};
}

int64_t utf16Length(std::string_view s) {
  int64_t units = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++units;
      ++i;
      continue;
    }
    DecodedChar c = decodeUtf8(s.substr(i));
    units += utf16Units(c);
    i += c.length;
  }
  return units;
}

int64_t utf16ColumnToByte(std::string_view line, int64_t column) {
  if (column <= 0) return 0;
  int64_t units = 0;
  size_t i = 0;
  while (i < line.size()) {
    if (units >= column) return static_cast<int64_t>(i);
    DecodedChar c = decodeUtf8(line.substr(i));
    units += utf16Units(c);
    // Column 1 on a line that starts with a four-byte character: units goes from 0 to 2, which is
    // more than 1, so the result is offset 0.
    if (units > column) return static_cast<int64_t>(i);  // inside a surrogate pair
    i += c.length;
  }
  return static_cast<int64_t>(line.size());
}

}  // namespace textbuf

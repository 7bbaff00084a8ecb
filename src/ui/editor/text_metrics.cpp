#include "ui/editor/text_metrics.h"

#include <unicode/uchar.h>

namespace ui::editor {

Utf8Char decodeAt(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  const Utf8Char bad{0xFFFD, 1, false};
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return bad;
  }
  if (i + len > s.size()) return bad;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return bad;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad;
  return {cp, static_cast<uint8_t>(len), true};
}

size_t nextCharBoundary(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  return i + decodeAt(s, i).len;
}

size_t floorCharBoundary(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  // A character is at most 4 bytes long: look for a lead byte whose character covers i.
  for (size_t back = 1; back <= 3 && back <= i; ++back) {
    const size_t start = i - back;
    const auto b = static_cast<unsigned char>(s[start]);
    if ((b & 0xC0) == 0x80) continue;
    const Utf8Char c = decodeAt(s, start);
    return start + c.len > i ? start : i;
  }
  return i;
}

size_t prevCharBoundary(std::string_view s, size_t i) {
  if (i == 0) return 0;
  if (i > s.size()) return s.size();
  return floorCharBoundary(s, i - 1);
}

int charCells(char32_t cp) {
  if (cp < 0x1100) return 1;
  const int w = u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_EAST_ASIAN_WIDTH);
  return (w == U_EA_WIDE || w == U_EA_FULLWIDTH) ? 2 : 1;
}

int columnOf(std::string_view line, size_t byte, int tabWidth) {
  if (byte > line.size()) byte = line.size();
  int col = 0;
  for (size_t i = 0; i < byte;) {
    const Utf8Char c = decodeAt(line, i);
    col += cellsAt(c, col, tabWidth);
    i += c.len;
  }
  return col;
}

size_t byteAtColumn(std::string_view line, int col, int tabWidth, ColumnSnap snap) {
  int at = 0;
  for (size_t i = 0; i < line.size();) {
    const Utf8Char c = decodeAt(line, i);
    const int w = cellsAt(c, at, tabWidth);
    if (col < at + w) {
      if (snap == ColumnSnap::Before) return i;
      // Nearest: the right edge wins when the column is in the right half of the character.
      return (col - at) * 2 >= w ? i + c.len : i;
    }
    at += w;
    i += c.len;
  }
  return line.size();
}

size_t countChars(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += decodeAt(s, i).len) ++n;
  return n;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace ui::editor

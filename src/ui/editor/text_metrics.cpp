/*
 * Measures UTF-8 lines in display cells, decoding one character at a time and sizing each with
 * cellsAt.
 */
#include "ui/editor/text_metrics.h"

#include <unicode/uchar.h>

namespace ui::editor {

int charCells(char32_t cp) {
  // Everything below U+1100 is narrow, so ICU is only asked above it.
  if (cp < 0x1100) return 1;
  const int w = u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_EAST_ASIAN_WIDTH);
  return (w == U_EA_WIDE || w == U_EA_FULLWIDTH) ? 2 : 1;
}

int columnOf(std::string_view line, size_t byte, int tabWidth) {
  if (byte > line.size()) byte = line.size();
  int col = 0;
  for (size_t i = 0; i < byte;) {
    const util::utf8::Decoded c = util::utf8::decode(line, i);
    col += cellsAt(c, col, tabWidth);
    i += c.len;
  }
  return col;
}

size_t byteAtColumn(std::string_view line, int col, int tabWidth, ColumnSnap snap) {
  int at = 0;
  for (size_t i = 0; i < line.size();) {
    const util::utf8::Decoded c = util::utf8::decode(line, i);
    const int w = cellsAt(c, at, tabWidth);
    // With Nearest, a tab 4 cells wide at column 0 and col 2 gives (2-0)*2 >= 4, so the byte after
    // the tab; col 1 gives the tab's start.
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

}  // namespace ui::editor

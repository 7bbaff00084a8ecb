// Display columns over one line of UTF-8 text, for the editor view. Characters are those util::utf8
// reads: an invalid byte is a character of its own, one cell wide. Wide (East Asian) characters take
// two cells, a tab runs to the next tab stop, everything else one cell. Pure functions; any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/utf8.h"

namespace ui::editor {

// Cells a code point takes on screen: 2 for wide and full-width characters, 1 otherwise.
int charCells(char32_t cp);

// Cells the character `c` takes when it starts at visual column `col`.
inline int cellsAt(const util::utf8::Decoded& c, int col, int tabWidth) {
  if (c.cp == '\t' && c.valid) return tabWidth - col % tabWidth;
  return c.valid ? charCells(c.cp) : 1;
}

// Visual column of byte offset `byte` (on a boundary) in `line`.
int columnOf(std::string_view line, size_t byte, int tabWidth);

// How byteAtColumn resolves a column that falls inside a wide character or a tab.
enum class ColumnSnap { Nearest, Before };

// The boundary whose column is closest to `col` (Nearest) or the last one at or before it (Before).
// Columns past the end give line.size().
size_t byteAtColumn(std::string_view line, int col, int tabWidth, ColumnSnap snap);

// Total cells of the line.
inline int lineCells(std::string_view line, int tabWidth) { return columnOf(line, line.size(), tabWidth); }

}  // namespace ui::editor

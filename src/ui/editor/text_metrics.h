// Code point stepping and display columns over one line of UTF-8 text, for the editor view. A line may
// hold invalid bytes: each one counts as a character of its own. Wide (East Asian) characters take two
// cells, a tab runs to the next tab stop, everything else one cell. Pure functions; any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui::editor {

// One decoded character: its code point (U+FFFD for an invalid byte), its length in bytes, and
// whether the bytes were valid UTF-8.
struct Utf8Char {
  char32_t cp = 0;
  uint8_t len = 1;
  bool valid = true;
};

// Decodes the character at byte i (i < s.size()). Overlong forms, surrogates and values above
// U+10FFFF are invalid and decode as one byte.
Utf8Char decodeAt(std::string_view s, size_t i);

// The next and previous character boundary; clamped to 0 and s.size().
size_t nextCharBoundary(std::string_view s, size_t i);
size_t prevCharBoundary(std::string_view s, size_t i);
// i moved back to the start of the character that contains it (i itself when on a boundary).
size_t floorCharBoundary(std::string_view s, size_t i);

// Cells a code point takes on screen: 2 for wide and full-width characters, 1 otherwise.
int charCells(char32_t cp);

// Cells the character `c` takes when it starts at visual column `col`.
inline int cellsAt(const Utf8Char& c, int col, int tabWidth) {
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

// Number of characters (code points, invalid bytes one each) in s.
size_t countChars(std::string_view s);

// Appends the UTF-8 form of cp to out.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace ui::editor

// Inline gaps: cells drawn inside a row that belong to no text, such as inlay hints. A gap at byte b
// sits between the character before b and the one at b; offsets (and so the caret, selections and
// edits) never land inside one. Tab stops are counted on the text alone, so a gap never changes how
// a line's indentation lines up. Pure functions over one row of UTF-8 text; any thread.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace ui::editor {

struct InlineGap {
  size_t byte = 0;  // in the line (or the row, for the functions below)
  int cells = 0;
};

// Whether a gap standing at the byte itself is counted: the caret at b is drawn before a gap at b
// (Before), the glyph at b after it (After).
enum class GapSide { Before, After };

// The cell of byte `byte` (a boundary) of `row`; `gaps` are row-relative and sorted by byte.
int cellOf(std::string_view row, size_t byte, int tabWidth, std::span<const InlineGap> gaps, GapSide side);

// Total cells of the row, gaps included.
int rowCells(std::string_view row, int tabWidth, std::span<const InlineGap> gaps);

// How byteAtCell resolves a cell inside a character.
enum class CellSnap {
  Nearest,    // the boundary nearest to the cell
  Character,  // the start of the character that holds the cell
};

// The boundary at a fractional cell of the row. A cell inside a gap gives the gap's byte (both of
// its edges are that offset); cells past the end give row.size().
size_t byteAtCell(std::string_view row, float cell, int tabWidth, std::span<const InlineGap> gaps, CellSnap snap);

// The gaps of a line that fall on the row [rowBegin, rowEnd), made row-relative. A gap at rowEnd
// belongs to this row only when it is the line's last (on a wrapped line it starts the next row).
std::vector<InlineGap> rowGaps(std::span<const InlineGap> lineGaps, size_t rowBegin, size_t rowEnd, bool lastRow);

}  // namespace ui::editor

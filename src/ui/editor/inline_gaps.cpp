/*
 * Maps between byte boundaries of one row and display cells when inline gaps sit between
 * characters. cellOf adds the widths of the gaps already passed to the text column, rowCells
 * measures the whole row, and byteAtCell walks characters and gaps in step to turn a cell back
 * into a boundary. rowGaps cuts a line's gap list down to one wrapped row. Every gap list passed
 * in must be sorted by byte.
 */
#include "ui/editor/inline_gaps.h"

#include "ui/editor/text_metrics.h"
#include "util/utf8.h"

namespace ui::editor {

int cellOf(std::string_view row, size_t byte, int tabWidth, std::span<const InlineGap> gaps, GapSide side) {
  int gapCells = 0;
  for (const InlineGap& g : gaps) {
    // The gaps are sorted, so the first one past `byte` ends the scan. With a 2-cell gap at byte
    // 3, byte 3 gets its text column plus 0 for Before and plus 2 for After.
    if (g.byte > byte || (g.byte == byte && side == GapSide::Before)) break;
    gapCells += g.cells;
  }
  return columnOf(row, byte, tabWidth) + gapCells;
}

int rowCells(std::string_view row, int tabWidth, std::span<const InlineGap> gaps) {
  // After counts a gap standing at the row's end, so it is included in the width.
  return cellOf(row, row.size(), tabWidth, gaps, GapSide::After);
}

size_t byteAtCell(std::string_view row, float cell, int tabWidth, std::span<const InlineGap> gaps, CellSnap snap) {
  int col = 0;      // text columns, which decide tab stops
  int shifted = 0;  // cells of the gaps passed so far
  size_t g = 0;
  for (size_t i = 0; i < row.size();) {
    // Gaps at or before i come before the character at i. A cell left of a gap's right edge
    // resolves to i, the gap's only offset.
    for (; g < gaps.size() && gaps[g].byte <= i; ++g) {
      shifted += gaps[g].cells;
      if (cell < static_cast<float>(col + shifted)) return i;
    }
    const util::utf8::Decoded c = util::utf8::decode(row, i);
    const int w = cellsAt(c, col, tabWidth);
    const float left = static_cast<float>(col + shifted);
    // With Nearest, a 4-cell tab starting at cell 8 gives its own start for cell 9.9 and the next
    // boundary for cell 10.
    const float edge = snap == CellSnap::Character ? left + static_cast<float>(w) : left + static_cast<float>(w) * 0.5f;
    if (cell < edge) return i;
    col += w;
    i += c.len;
  }
  return row.size();
}

std::vector<InlineGap> rowGaps(std::span<const InlineGap> lineGaps, size_t rowBegin, size_t rowEnd, bool lastRow) {
  std::vector<InlineGap> out;
  for (const InlineGap& g : lineGaps) {
    // The same rule paintRowOver uses to place inlay chips, so gaps and chips agree row by row.
    if (g.byte < rowBegin || g.byte > rowEnd || (g.byte == rowEnd && !lastRow)) continue;
    out.push_back({g.byte - rowBegin, g.cells});
  }
  return out;
}

}  // namespace ui::editor

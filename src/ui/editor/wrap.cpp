#include "ui/editor/wrap.h"

#include "ui/editor/text_metrics.h"
#include "util/utf8.h"

namespace ui::editor {

namespace {

// Walks the line and calls onRow(start) for every row after the first.
template <class F>
void forEachBreak(std::string_view line, int tabWidth, int cols, std::span<const InlineGap> gaps, F onRow) {
  if (cols <= 0) return;
  // A line whose every byte could take at most `maxCells` cells cannot wrap when short enough.
  const int maxCells = tabWidth > 2 ? tabWidth : 2;
  int64_t gapTotal = 0;
  for (const InlineGap& g : gaps) gapTotal += g.cells;
  if (static_cast<int64_t>(line.size()) * maxCells + gapTotal <= cols) return;
  size_t rowStart = 0;
  size_t lastBreak = 0;  // a boundary after a blank or around a wide character, inside this row
  int col = 0;           // text columns of the row (tab stops count these)
  int shift = 0;         // cells of the gaps placed on the row
  size_t nextGap = 0;
  for (size_t i = 0; i < line.size();) {
    int pending = 0;  // gaps standing before this character
    size_t gapEnd = nextGap;
    for (; gapEnd < gaps.size() && gaps[gapEnd].byte <= i; ++gapEnd) pending += gaps[gapEnd].cells;
    const util::utf8::Decoded c = util::utf8::decode(line, i);
    const bool blank = c.valid && (c.cp == ' ' || c.cp == '\t');
    const int w = cellsAt(c, col, tabWidth);
    if (col + shift + pending + w > cols && col + shift > 0 && !blank) {
      size_t at = i;
      if (lastBreak > rowStart) at = lastBreak;
      onRow(at);
      rowStart = at;
      lastBreak = at;
      // Re-measure the carried-over part of the row from column 0, with its gaps.
      col = columnOf(line.substr(at, i - at), i - at, tabWidth);
      shift = 0;
      for (size_t k = 0; k < nextGap; ++k)
        if (gaps[k].byte >= at) shift += gaps[k].cells;
      continue;
    }
    nextGap = gapEnd;
    shift += pending;
    const bool wide = w == 2 && !blank;
    if (wide && i > rowStart) lastBreak = i;
    col += w;
    i += c.len;
    if (blank || wide) lastBreak = i;
  }
}

}  // namespace

std::vector<uint32_t> wrapLine(std::string_view line, int tabWidth, int cols, std::span<const InlineGap> gaps) {
  std::vector<uint32_t> starts{0};
  forEachBreak(line, tabWidth, cols, gaps, [&](size_t at) { starts.push_back(static_cast<uint32_t>(at)); });
  return starts;
}

uint32_t wrapRowCount(std::string_view line, int tabWidth, int cols, std::span<const InlineGap> gaps) {
  uint32_t n = 1;
  forEachBreak(line, tabWidth, cols, gaps, [&](size_t) { ++n; });
  return n;
}

}  // namespace ui::editor

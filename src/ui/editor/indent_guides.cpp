#include "ui/editor/indent_guides.h"

#include <algorithm>

namespace ui::editor {

namespace {

// The indentation of the nearest non-blank line from `line` in steps of `dir`; -1 when none is near.
int nearestIndent(const LineSource& src, int64_t line, int64_t dir, int tabWidth) {
  for (int64_t k = 0, l = line; k < kGuideLookaround && l >= 0 && l < src.lineCount(); ++k, l += dir) {
    const std::string_view text = src.line(l);
    if (!isBlankLine(text)) return indentCells(text, tabWidth);
  }
  return -1;
}

}  // namespace

int guideIndent(const LineSource& src, int64_t line, int tabWidth) {
  const std::string_view text = src.line(line);
  if (!isBlankLine(text)) return indentCells(text, tabWidth);
  const int above = nearestIndent(src, line - 1, -1, tabWidth);
  const int below = nearestIndent(src, line + 1, 1, tabWidth);
  if (above < 0 || below < 0) return 0;
  return std::min(above, below);
}

ActiveGuide activeGuide(const LineSource& src, int64_t line, int tabWidth) {
  if (line < 0 || line >= src.lineCount() || tabWidth <= 0) return {};
  const int own = guideIndent(src, line, tabWidth);
  const int next = line + 1 < src.lineCount() ? guideIndent(src, line + 1, tabWidth) : 0;
  ActiveGuide g;
  int64_t from = line;
  if (next > own) {
    g.column = own;  // a block header: the guide of its body
    from = line + 1;
  } else if (own > 0) {
    g.column = ((own - 1) / tabWidth) * tabWidth;
  } else {
    return {};
  }
  g.first = g.last = from;
  while (g.first > 0 && from - g.first < kGuideLookaround && guideIndent(src, g.first - 1, tabWidth) > g.column)
    --g.first;
  while (g.last + 1 < src.lineCount() && g.last - from < kGuideLookaround &&
         guideIndent(src, g.last + 1, tabWidth) > g.column)
    ++g.last;
  return g;
}

}  // namespace ui::editor

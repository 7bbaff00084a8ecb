#include "ui/editor/indent_guides.h"

#include <algorithm>

namespace ui::editor {

namespace {

// The indentation of the nearest non-blank line from `line` in steps of `dir`; -1 when none is near.
int nearestIndent(const LineIndents& indents, int64_t line, int64_t dir) {
  for (int64_t k = 0, l = line; k < kGuideLookaround && l >= 0 && l < indents.lineCount(); ++k, l += dir) {
    const int indent = indents.of(l);
    if (indent >= 0) return indent;
  }
  return -1;
}

}  // namespace

int LineIndents::of(int64_t line) const {
  if (auto it = known_.find(line); it != known_.end()) return it->second;
  const std::string_view text = src_.line(line);
  const int indent = isBlankLine(text) ? -1 : indentCells(text, tabWidth_);
  known_.emplace(line, indent);
  return indent;
}

int guideIndent(const LineIndents& indents, int64_t line) {
  const int own = indents.of(line);
  if (own >= 0) return own;
  const int above = nearestIndent(indents, line - 1, -1);
  const int below = nearestIndent(indents, line + 1, 1);
  if (above < 0 || below < 0) return 0;
  return std::min(above, below);
}

int guideIndent(const LineSource& src, int64_t line, int tabWidth) {
  return guideIndent(LineIndents(src, tabWidth), line);
}

ActiveGuide activeGuide(const LineSource& src, int64_t line, int tabWidth) {
  if (line < 0 || line >= src.lineCount() || tabWidth <= 0) return {};
  // The walks below ask for the neighbours of many blank lines: each line is read once.
  const LineIndents indents(src, tabWidth);
  const int own = guideIndent(indents, line);
  const int next = line + 1 < src.lineCount() ? guideIndent(indents, line + 1) : 0;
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
  while (g.first > 0 && from - g.first < kGuideLookaround && guideIndent(indents, g.first - 1) > g.column) --g.first;
  while (g.last + 1 < src.lineCount() && g.last - from < kGuideLookaround && guideIndent(indents, g.last + 1) > g.column)
    ++g.last;
  return g;
}

}  // namespace ui::editor

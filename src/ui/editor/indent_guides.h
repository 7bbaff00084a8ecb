// Indent guides: the vertical lines at each indentation stop of the lines on screen, and the active
// guide of the block that holds the caret. Blank lines take the indentation of the lines around them
// so that guides run through them. Pure functions over a LineSource; any thread. The editor view
// calls them for the visible lines of each frame, through one LineIndents per frame so that a
// stretch of blank lines is read once rather than once for each of its lines.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "ui/editor/folding.h"

namespace ui::editor {

// How far a blank line looks for a non-blank neighbour, and the active guide for the ends of its block.
inline constexpr int64_t kGuideLookaround = 200;

// The indentation of the lines of a source, each line read once however often it is asked for.
class LineIndents {
 public:
  LineIndents(const LineSource& src, int tabWidth) : src_(src), tabWidth_(tabWidth) {}
  int64_t lineCount() const { return src_.lineCount(); }
  int tabWidth() const { return tabWidth_; }
  // The indentation in cells; -1 for a blank line.
  int of(int64_t line) const;

 private:
  const LineSource& src_;
  int tabWidth_;
  mutable std::unordered_map<int64_t, int> known_;
};

// The indentation in cells that guides use for a line: its own for a non-blank line; for a blank line
// the smaller of the nearest non-blank lines above and below (0 when none is near).
int guideIndent(const LineIndents& indents, int64_t line);
int guideIndent(const LineSource& src, int64_t line, int tabWidth);

// The active guide: its column in cells and the lines it runs over; column < 0 when there is none.
struct ActiveGuide {
  int column = -1;
  int64_t first = 0, last = -1;
  bool operator==(const ActiveGuide&) const = default;
};

// The guide of the innermost block holding `line`: for a line that opens a deeper block (the next
// line is indented further) the guide of that block, otherwise the guide one stop inside the line's
// own indentation. It runs over the neighbouring lines indented past its column.
ActiveGuide activeGuide(const LineSource& src, int64_t line, int tabWidth);

}  // namespace ui::editor

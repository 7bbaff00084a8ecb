// Caret movement, row geometry and hit tests of the editor view.
#include <algorithm>
#include <cmath>

#include "ui/editor/editor.h"
#include "ui/editor/inline_gaps.h"
#include "ui/editor/words.h"
#include "ui/editor/wrap.h"
#include "util/utf8.h"

namespace ui::editor {

using textbuf::ByteOffset;
using textbuf::LineIndex;

// Returns an empty list when no extension is attached; otherwise the extension fills in the inline
// gaps of the given line.
std::vector<InlineGap> Editor::lineGaps(int64_t line) const {
  std::vector<InlineGap> gaps;
  if (ext_) ext_->inlineGaps(line, gaps);
  return gaps;
}

// Converts the line's gaps into ones relative to this row; the last flag is true only for the
// line's final row, so that row alone can receive a gap standing at the line's end.
std::vector<InlineGap> Editor::gapsOfRow(const RowSpan& s, size_t lineSize) const {
  const std::vector<InlineGap> gaps = lineGaps(s.line);
  if (gaps.empty()) return gaps;
  return rowGaps(gaps, s.begin, s.end, s.end == lineSize);
}

// Picks the last wrap start at or before the byte, so a byte equal to a row start belongs to the
// later row. For example, with starts {0, 40, 80} and byte 40, the result is sub 1, begin 40, end
// 80. With wrapping off, the whole line is row 0.
Editor::RowSpan Editor::rowSpanOf(int64_t line, const std::string& text, size_t byteInLine) const {
  RowSpan s{line, 0, 0, text.size()};
  if (rowsWrapCols_ <= 0) return s;
  const auto starts = wrapLine(text, options_.tabWidth, rowsWrapCols_, lineGaps(line));
  // Counting down with `k-- > 0` keeps the unsigned index from wrapping below zero.
  for (size_t k = starts.size(); k-- > 0;) {
    if (starts[k] <= byteInLine) {
      s.sub = static_cast<uint32_t>(k);
      s.begin = starts[k];
      s.end = k + 1 < starts.size() ? starts[k + 1] : text.size();
      break;
    }
  }
  return s;
}

// Stores the line's text through `lineText` so callers can slice the row from it. The row map's
// sub index is clamped to the line's last wrap row.
Editor::RowSpan Editor::rowSpanAt(int64_t row, std::string* lineText) const {
  const RowPos p = rows_.lineOfRow(row);
  *lineText = seen_.lineText(LineIndex{p.line});
  RowSpan s{p.line, 0, 0, lineText->size()};
  if (rowsWrapCols_ <= 0) return s;
  const auto starts = wrapLine(*lineText, options_.tabWidth, rowsWrapCols_, lineGaps(p.line));
  const size_t k = std::min<size_t>(p.sub, starts.size() - 1);
  s.sub = static_cast<uint32_t>(k);
  s.begin = starts[k];
  s.end = k + 1 < starts.size() ? starts[k + 1] : lineText->size();
  return s;
}

// The line's first row plus the wrapped sub-row that holds the byte.
int64_t Editor::rowOfOffset(ByteOffset at) const {
  const int64_t line = seen_.lineOf(at).value;
  int64_t row = rows_.rowOfLine(line);
  if (rowsWrapCols_ > 0) {
    const std::string text = seen_.lineText(LineIndex{line});
    row += rowSpanOf(line, text, static_cast<size_t>(at - seen_.lineStart(LineIndex{line}))).sub;
  }
  return row;
}

// The caret's cell counted from its own row's start; GapSide::Before puts a caret at a gap's byte
// before that gap.
int Editor::caretCellInRow(ByteOffset at) const {
  const LineIndex line = seen_.lineOf(at);
  const std::string text = seen_.lineText(line);
  const size_t inLine = static_cast<size_t>(at - seen_.lineStart(line));
  const RowSpan s = rowSpanOf(line.value, text, inLine);
  return cellOf(std::string_view(text).substr(s.begin, s.end - s.begin), inLine - s.begin, options_.tabWidth,
                gapsOfRow(s, text.size()), GapSide::Before);
}

// Snaps to the nearest character boundary to the given cell, so a cell past a short row's end
// lands at that row's end.
ByteOffset Editor::offsetAtRowCell(int64_t row, int cell) const {
  std::string text;
  const RowSpan s = rowSpanAt(row, &text);
  const std::string_view rowText = std::string_view(text).substr(s.begin, s.end - s.begin);
  size_t b = byteAtCell(rowText, static_cast<float>(cell), options_.tabWidth, gapsOfRow(s, text.size()),
                        CellSnap::Nearest);
  // The end of a wrapped row is the start of the next one; stay on this row.
  if (s.end < text.size() && b == rowText.size() && b > 0) b = util::utf8::prev(rowText, b);
  return seen_.lineStart(LineIndex{s.line}) + static_cast<int64_t>(s.begin + b);
}

// The row comes from the scrolled y over the row height: y 30, scrollY 0 and lineH 20 give row 1.
// Points above the first row map to offset 0, and points below the last row map to the document's
// end. With snapBefore, the character under x is chosen instead of the nearest boundary.
ByteOffset Editor::hitTest(float x, float y, bool snapBefore) const {
  const int64_t total = rows_.totalRows();
  if (total <= 0) return ByteOffset{0};
  const int64_t row = static_cast<int64_t>(std::floor((y + scrollY_) / lineH_));
  if (row < 0) return ByteOffset{0};
  if (row >= total) return seen_.end();
  std::string text;
  const RowSpan s = rowSpanAt(row, &text);
  const std::string_view rowText = std::string_view(text).substr(s.begin, s.end - s.begin);
  size_t b = byteAtCell(rowText, (x + scrollX_) / charW_, options_.tabWidth, gapsOfRow(s, text.size()),
                        snapBefore ? CellSnap::Character : CellSnap::Nearest);
  // Same rule as in offsetAtRowCell: a hit at a wrapped row's end stays on that row.
  if (s.end < text.size() && b == rowText.size() && b > 0) b = util::utf8::prev(rowText, b);
  return seen_.lineStart(LineIndex{s.line}) + static_cast<int64_t>(s.begin + b);
}

ByteOffset Editor::skipHidden(ByteOffset at, Direction dir) const {
  const int64_t line = seen_.lineOf(at).value;
  // Offsets on visible lines pass through unchanged.
  if (!lineHidden(line)) return at;
  // Forward: the start of the next visible line; backward (or when none follows): the end of the
  // visible line above, which is the fold's header.
  if (dir == Direction::Forward) {
    for (int64_t l = line + 1; l < rows_.lineCount(); ++l) {
      if (!lineHidden(l)) return seen_.lineStart(LineIndex{l});
    }
  }
  for (int64_t l = line - 1; l >= 0; --l) {
    if (!lineHidden(l)) return seen_.lineEnd(LineIndex{l});
  }
  return ByteOffset{0};
}

// Clamps the offset and snaps it to a character start. Extend::No collapses the selection.
// Vertical moves pass keepPreferred so the column survives. Breaking the undo group makes typing
// after the move start a new undo step.
void Editor::moveTo(ByteOffset at, Extend extend, bool keepPreferred) {
  at = std::clamp(at, ByteOffset{0}, seen_.end());
  at = seen_.snapToCharStart(at);
  sel_.head = at;
  if (extend == Extend::No) sel_.anchor = at;
  if (!keepPreferred) preferredCell_ = -1;
  scrollToCaret_ = true;
  lastActivity_ = -1;
  buffer_.breakUndoGroup();
}

void Editor::moveHorizontal(Direction dir, Extend extend, bool byWord) {
  // A plain arrow with a selection collapses it to the side in the arrow's direction without
  // moving further.
  if (extend == Extend::No && !sel_.empty() && !byWord) {
    moveTo(dir == Direction::Forward ? sel_.end() : sel_.start(), Extend::No);
    return;
  }
  const ByteOffset at = sel_.head;
  const LineIndex line = seen_.lineOf(at);
  const ByteOffset ls = seen_.lineStart(line);
  const ByteOffset le = seen_.lineEnd(line);
  ByteOffset to = at;
  if (dir == Direction::Forward) {
    // At a line's end, Forward steps one byte past the newline to the next line's start, unless
    // the caret is at the document's end.
    if (at >= le) {
      to = at < seen_.end() ? at + 1 : at;
    } else if (byWord) {
      const std::string text = seen_.lineText(line);
      to = ls + static_cast<int64_t>(wordRight(text, static_cast<size_t>(at - ls)));
    } else {
      to = seen_.nextChar(at);
    }
  } else {
    // At a line's start, Backward steps one byte back onto the previous line's end, unless the
    // caret is at offset 0.
    if (at <= ls) {
      to = at.value > 0 ? at - 1 : at;
    } else if (byWord) {
      const std::string text = seen_.lineText(line);
      to = ls + static_cast<int64_t>(wordLeft(text, static_cast<size_t>(at - ls)));
    } else {
      to = seen_.prevChar(at);
    }
  }
  // Moves that end inside a folded region are pushed out of it by skipHidden.
  moveTo(skipHidden(to, dir), extend);
}

void Editor::moveVertical(int64_t rows, Extend extend) {
  // The remembered cell survives short rows. A caret at cell 30 moving down onto a 10-cell row
  // lands at its end, and the next move onto a long row returns to cell 30.
  const int cell = preferredCell_ >= 0 ? preferredCell_ : caretCellInRow(sel_.head);
  const int64_t row = rowOfOffset(sel_.head) + rows;
  ByteOffset to;
  if (row < 0) {
    to = ByteOffset{0};
  } else if (row >= rows_.totalRows()) {
    to = seen_.end();
  } else {
    to = offsetAtRowCell(row, cell);
  }
  // moveTo resets preferredCell_ only without keepPreferred; the assignment after it stores the
  // cell this move used.
  moveTo(to, extend, true);
  preferredCell_ = cell;
}

void Editor::moveHome(Extend extend) {
  const LineIndex line = seen_.lineOf(sel_.head);
  const ByteOffset ls = seen_.lineStart(line);
  const std::string text = seen_.lineText(line);
  // On a continuation row of a wrapped line, Home goes to the row's start first.
  const RowSpan row = rowSpanOf(line.value, text, static_cast<size_t>(sel_.head - ls));
  const ByteOffset rowStart = ls + static_cast<int64_t>(row.begin);
  if (row.sub > 0 && sel_.head != rowStart) {
    moveTo(rowStart, extend);
    return;
  }
  // Home toggles: first to the first non-blank byte, and from there to the line's start. On an
  // all-blank line, the target is the line's end.
  size_t firstText = text.find_first_not_of(" \t");
  if (firstText == std::string::npos) firstText = text.size();
  const ByteOffset target = ls + static_cast<int64_t>(firstText);
  moveTo(sel_.head == target ? ls : target, extend);
}

void Editor::moveEnd(Extend extend) {
  const LineIndex line = seen_.lineOf(sel_.head);
  const ByteOffset ls = seen_.lineStart(line);
  const std::string text = seen_.lineText(line);
  // On a wrapped row other than the last, End stops at the row's end first (before the character
  // that the next row starts with, where the caret still shows on this row); again, the line's end.
  const RowSpan row = rowSpanOf(line.value, text, static_cast<size_t>(sel_.head - ls));
  // Only rows that are not the last of their line have an earlier stop at the row's end.
  if (row.end < text.size()) {
    const ByteOffset rowEnd = ls + static_cast<int64_t>(util::utf8::prev(text, row.end));
    if (sel_.head != rowEnd) {
      moveTo(rowEnd, extend);
      return;
    }
  }
  moveTo(seen_.lineEnd(line), extend);
}

void Editor::ensureCaretVisible() {
  // Without a view size or row height, there is nothing to scroll against.
  if (viewH_ <= 0 || lineH_ <= 0) return;
  const float top = static_cast<float>(rowOfOffset(sel_.head)) * lineH_;
  // Scrolls only as far as needed to bring the caret's row fully into view, at the top or the
  // bottom.
  if (top < scrollY_) {
    scrollY_ = top;
  } else if (top + lineH_ > scrollY_ + viewH_) {
    scrollY_ = top + lineH_ - viewH_;
  }
  // Horizontal scrolling applies only with wrapping off. A margin of min(a quarter of the width, 4
  // cells) is kept; for example, viewW 400 and charW 8 give a margin of 32.
  if (rowsWrapCols_ == 0 && viewW_ > 0) {
    const float x = static_cast<float>(caretCellInRow(sel_.head)) * charW_;
    maxCellsSeen_ = std::max(maxCellsSeen_, caretCellInRow(sel_.head));
    const float margin = std::min(viewW_ * 0.25f, charW_ * 4);
    if (x < scrollX_ + margin) {
      scrollX_ = x - margin;
    } else if (x > scrollX_ + viewW_ - margin) {
      scrollX_ = x - viewW_ + margin;
    }
  }
  clampScroll();
}

void Editor::setSelection(Selection sel) {
  // Synced with the buffer first, so the clamp below uses the current text's end.
  syncToBuffer();
  auto fix = [&](ByteOffset o) { return seen_.snapToCharStart(std::clamp(o, ByteOffset{0}, seen_.end())); };
  sel_ = {fix(sel.anchor), fix(sel.head)};
  // A caret placed inside a fold unfolds it, so the head is never hidden.
  unfoldContaining(sel_.head);
  preferredCell_ = -1;
  scrollToCaret_ = true;
  buffer_.breakUndoGroup();
}

}  // namespace ui::editor

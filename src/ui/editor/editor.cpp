#include "ui/editor/editor.h"

#include <algorithm>
#include <cmath>

#include "ui/editor/snapshot_lines.h"
#include "ui/editor/wrap.h"
#include "ui/loop.h"

namespace ui::editor {

using textbuf::ByteOffset;
using textbuf::LineIndex;

void forEachLine(const textbuf::Snapshot& snap, const std::function<void(int64_t, std::string_view)>& fn) {
  std::string carry;
  int64_t line = 0;
  snap.forEachChunk(ByteOffset{0}, snap.end(), [&](std::string_view chunk) {
    size_t pos = 0;
    while (pos < chunk.size()) {
      const size_t nl = chunk.find('\n', pos);
      if (nl == std::string_view::npos) {
        carry.append(chunk.substr(pos));
        break;
      }
      if (carry.empty()) {
        fn(line++, chunk.substr(pos, nl - pos));
      } else {
        carry.append(chunk.substr(pos, nl - pos));
        fn(line++, carry);
        carry.clear();
      }
      pos = nl + 1;
    }
    return true;
  });
  fn(line, carry);
}

Editor::Editor() : Editor(std::string_view{}) {}

Editor::Editor(std::string_view fileText) : buffer_(fileText), colors_(darkEditorColors()) {
  seen_ = buffer_.current();
  rows_.reset(seen_.lineCount());
}

Editor::~Editor() {
  if (blinkTimer_ != 0) ui::cancelTimer(blinkTimer_);
  if (findTimer_ != 0) ui::cancelTimer(findTimer_);
}

void Editor::setText(std::string_view fileText) {
  buffer_.reset(fileText);
  seen_ = buffer_.current();
  folds_.clear();
  sel_ = {};
  preferredCell_ = -1;
  scrollX_ = scrollY_ = 0;
  maxCellsSeen_ = 0;
  matchesDirty_ = true;
  currentMatch_ = -1;
  rebuildRows();
}

void Editor::setOptions(const EditorOptions& options) {
  const bool relayout = options.tabWidth != options_.tabWidth || options.softWrap != options_.softWrap;
  options_ = options;
  options_.tabWidth = std::clamp(options_.tabWidth, 1, 16);
  options_.lineHeight = std::clamp(options_.lineHeight, 1.0f, 3.0f);
  options_.fontSize = std::clamp(options_.fontSize, 6.0f, 72.0f);
  if (relayout) rebuildRows();
  clampScroll();
}

// ---------------------------------------------------------------------------------------------------
// Layout upkeep: rows_ and folds_ follow the buffer's changes.

int Editor::wrapCols() const {
  if (options_.softWrap != SoftWrap::On || viewW_ <= 0 || charW_ <= 0) return 0;
  return std::max(8, static_cast<int>(std::floor((viewW_ - charW_) / charW_)));
}

uint32_t Editor::rowsForLine(int64_t line, std::string_view text) const {
  if (lineHidden(line)) return 0;
  return rowsWrapCols_ > 0 ? wrapRowCount(text, options_.tabWidth, rowsWrapCols_, lineGaps(line)) : 1;
}

void Editor::relayoutLines(std::span<const int64_t> lines) {
  if (rowsWrapCols_ == 0) return;  // without soft wrap every visible line is one row, gaps or not
  if (seen_.version() != buffer_.version()) {
    // The lines are numbered in text the layout has not caught up with: lay out all on the next sync.
    rowsStale_ = true;
    return;
  }
  for (int64_t line : lines) {
    if (line < 0 || line >= rows_.lineCount() || lineHidden(line)) continue;
    rows_.set(line, rowsForLine(line, seen_.lineText(LineIndex{line})));
  }
}

bool Editor::lineHidden(int64_t line) const {
  // rows_ gives hidden lines 0 rows; lines that an edit just created are never hidden (an edit
  // inside a fold drops the fold and lays everything out again).
  return line < rows_.lineCount() && rows_.rowsOf(line) == 0;
}

void Editor::rebuildRows() {
  rowsStale_ = false;
  rowsWrapCols_ = wrapCols();
  rowsTabWidth_ = options_.tabWidth;
  const int64_t n = seen_.lineCount();
  if (rowsWrapCols_ == 0 && folds_.empty()) {
    rows_.reset(n);
    return;
  }
  std::vector<uint32_t> counts(static_cast<size_t>(n), 1);
  if (rowsWrapCols_ > 0) {
    forEachLine(seen_, [&](int64_t line, std::string_view text) {
      counts[line] = wrapRowCount(text, options_.tabWidth, rowsWrapCols_);
    });
    // Lines with inline gaps are few: measured again with them rather than asking for every line.
    std::vector<int64_t> gapLines;
    if (ext_) ext_->linesWithGaps(gapLines);
    for (int64_t line : gapLines) {
      if (line < 0 || line >= n) continue;
      counts[line] = wrapRowCount(seen_.lineText(LineIndex{line}), options_.tabWidth, rowsWrapCols_, lineGaps(line));
    }
  }
  for (const Fold& f : folds_) {
    const int64_t first = seen_.lineOf(f.headerEnd).value + 1;
    const int64_t last = std::min(seen_.lineOf(f.end).value, n - 1);
    for (int64_t l = first; l <= last; ++l) counts[l] = 0;
  }
  rows_.assign(std::move(counts));
}

void Editor::syncToBuffer() {
  const textbuf::Snapshot& cur = buffer_.current();
  if (cur.version() == seen_.version() && cur.sameTree(seen_)) return;
  const textbuf::Snapshot before = seen_;
  if (cur.version() == before.version() + 1) {
    const auto changes = buffer_.lastChanges();
    seen_ = cur;
    applyChangesToLayout(before, changes);
    if (ext_) ext_->changed(before, seen_, changes);
  } else {
    // Several steps at once (edits made by the app between frames) or a reset: map what can be
    // mapped through the change log and lay out again.
    std::vector<Fold> kept;
    for (const Fold& f : folds_) {
      const auto a = buffer_.mapOffset(f.headerEnd, before.version(), textbuf::Bias::After);
      const auto b = buffer_.mapOffset(f.end, before.version(), textbuf::Bias::Before);
      if (a.ok() && b.ok() && cur.lineOf(b.offset) > cur.lineOf(a.offset) && cur.byteAt(a.offset) == '\n') {
        kept.push_back({a.offset, b.offset});
      }
    }
    folds_ = std::move(kept);
    matches_.clear();
    currentMatch_ = -1;
    seen_ = cur;
    rebuildRows();
    if (ext_) ext_->replaced(seen_);
  }
  matchesDirty_ = true;
  if (rowsStale_) rebuildRows();
}

void Editor::applyChangesToLayout(const textbuf::Snapshot& before, std::span<const textbuf::Change> changes) {
  mapMatches(changes);
  bool dropped = false;
  mapFolds(changes, dropped);
  if (rowsWrapCols_ == 0 && folds_.empty()) {
    rows_.reset(seen_.lineCount());
    return;
  }
  if (dropped || changes.empty()) {
    rebuildRows();
    return;
  }
  // The text before the first change and after the last one is the same in both versions: only the
  // lines between are laid out again.
  int64_t prefix = before.size();
  for (const auto& c : changes) prefix = std::min(prefix, c.at.value);
  int64_t len = seen_.size();
  int64_t suffix = len;
  for (size_t i = changes.size(); i-- > 0;) {
    const auto& c = changes[i];
    suffix = std::min(suffix, len - c.at.value - c.inserted);
    len = len + c.removed - c.inserted;
  }
  suffix = std::max<int64_t>(suffix, 0);
  const int64_t a = before.lineOf(ByteOffset{prefix}).value;
  const int64_t bOld = before.lineOf(ByteOffset{before.size() - suffix}).value;
  const int64_t bNew = seen_.lineOf(ByteOffset{seen_.size() - suffix}).value;
  std::vector<uint32_t> counts;
  counts.reserve(static_cast<size_t>(bNew - a + 1));
  for (int64_t l = a; l <= bNew; ++l) {
    const std::string text = seen_.lineText(LineIndex{l});
    counts.push_back(rowsWrapCols_ > 0 ? wrapRowCount(text, options_.tabWidth, rowsWrapCols_, lineGaps(l)) : 1);
  }
  rows_.splice(a, bOld - a + 1, counts);
}

void Editor::mapMatches(std::span<const textbuf::Change> changes) {
  // Matches follow the edit until the search runs again (at once for small texts, after a pause for
  // large ones); a match the edit touched is dropped.
  if (matches_.empty()) return;
  if (changes.size() > 16) {
    // Many changes at once: searching again is cheaper than moving every match through each.
    matches_.clear();
    currentMatch_ = -1;
    return;
  }
  std::vector<Match> kept;
  kept.reserve(matches_.size());
  for (Match m : matches_) {
    bool keep = true;
    for (const auto& c : changes) {
      const auto a = static_cast<size_t>(c.at.value);
      const size_t b = a + static_cast<size_t>(c.removed);
      if (a < m.end && (b > m.begin || (c.removed == 0 && a > m.begin))) {
        keep = false;
        break;
      }
      const int64_t delta = c.inserted - c.removed;
      if (a <= m.begin) {
        m.begin = static_cast<size_t>(static_cast<int64_t>(m.begin) + delta);
        m.end = static_cast<size_t>(static_cast<int64_t>(m.end) + delta);
      }
    }
    if (keep) kept.push_back(m);
  }
  matches_ = std::move(kept);
  if (currentMatch_ >= static_cast<int>(matches_.size())) currentMatch_ = -1;
}

float Editor::contentHeight() const { return static_cast<float>(rows_.totalRows()) * lineH_; }

void Editor::clampScroll() {
  float maxY = contentHeight() - viewH_;
  if (options_.scrollPastEnd == ScrollPastEnd::Yes) maxY = contentHeight() - lineH_;
  scrollY_ = std::clamp(scrollY_, 0.0f, std::max(0.0f, maxY));
  if (rowsWrapCols_ > 0) {
    scrollX_ = 0;
  } else {
    const float maxX = static_cast<float>(maxCellsSeen_ + 2) * charW_ - viewW_;
    scrollX_ = std::clamp(scrollX_, 0.0f, std::max(0.0f, maxX));
  }
}

void Editor::setScrollY(float y) {
  scrollY_ = y;
  clampScroll();
}

void Editor::setScrollX(float x) {
  scrollX_ = x;
  clampScroll();
}

void Editor::scrollLineIntoView(LineIndex line, ScrollAlign align) {
  syncToBuffer();
  const int64_t l = std::clamp<int64_t>(line.value, 0, seen_.lineCount() - 1);
  unfoldContaining(seen_.lineStart(LineIndex{l}));
  const float top = static_cast<float>(rows_.rowOfLine(l)) * lineH_;
  const float bottom = top + static_cast<float>(std::max<uint32_t>(1, rows_.rowsOf(l))) * lineH_;
  switch (align) {
    case ScrollAlign::Top:
      scrollY_ = top;
      break;
    case ScrollAlign::Center:
      scrollY_ = top - (viewH_ - lineH_) * 0.5f;
      break;
    case ScrollAlign::Nearest:
      if (top < scrollY_) {
        scrollY_ = top;
      } else if (bottom > scrollY_ + viewH_) {
        scrollY_ = bottom - viewH_;
      }
      break;
  }
  clampScroll();
}

void Editor::notifyChange() {
  matchesDirty_ = true;
  if (onChange_) onChange_(buffer_.version());
}

}  // namespace ui::editor

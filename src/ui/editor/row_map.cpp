/*
 * Keeps a row count for each line and answers line-to-row and row-to-line queries. While
 * `identity_` is set, every line has one row and `counts_` and `tree_` stay empty. `splice`, `set`
 * and `assign` leave that mode once a count other than 1 appears: they fill `counts_` with ones
 * and build the Fenwick tree with `rebuild()`. After that, `set` updates the tree along its parent
 * chain, while `splice` and `assign` rebuild it. `total_` holds the sum of the counts so
 * `totalRows()` needs no tree walk.
 */
#include "ui/editor/row_map.h"

#include <algorithm>

namespace ui::editor {

// A negative count becomes 0 lines; `shrink_to_fit` frees the memory the non-identity mode used.
void RowMap::reset(int64_t lines) {
  lines_ = std::max<int64_t>(lines, 0);
  identity_ = true;
  counts_.clear();
  counts_.shrink_to_fit();
  tree_.clear();
  tree_.shrink_to_fit();
  total_ = lines_;
}

int64_t RowMap::totalRows() const { return identity_ ? lines_ : total_; }

uint32_t RowMap::rowsOf(int64_t line) const {
  if (line < 0 || line >= lines_) return 0;
  return identity_ ? 1 : counts_[line];
}

int64_t RowMap::rowOfLine(int64_t line) const {
  line = std::clamp<int64_t>(line, 0, lines_);
  if (identity_) return line;
  int64_t sum = 0;
  for (int64_t i = line; i > 0; i -= i & -i) sum += tree_[i];
  return sum;
}

RowPos RowMap::lineOfRow(int64_t row) const {
  if (lines_ == 0) return {0, 0};
  const int64_t total = totalRows();
  if (row >= total) row = total - 1;
  if (row < 0) row = 0;
  if (identity_) return {row, 0};
  // Every line hidden (all counts 0): there is no row to find.
  if (total == 0) return {0, 0};
  // Largest prefix of lines whose rows sum to <= row: the line after it holds the row.
  int64_t pos = 0;
  int64_t rest = row;
  int64_t step = 1;
  while (step * 2 <= lines_) step *= 2;
  for (; step > 0; step /= 2) {
    if (pos + step <= lines_ && tree_[pos + step] <= rest) {
      pos += step;
      rest -= tree_[pos];
    }
  }
  // pos lines take <= row rows; line `pos` holds the row (skipping hidden lines is implied since a
  // line with 0 rows never satisfies rest < count).
  return {std::min(pos, lines_ - 1), static_cast<uint32_t>(rest)};
}

void RowMap::splice(int64_t first, int64_t removed, const std::vector<uint32_t>& counts) {
  first = std::clamp<int64_t>(first, 0, lines_);
  removed = std::clamp<int64_t>(removed, 0, lines_ - first);
  const bool allOnes = std::all_of(counts.begin(), counts.end(), [](uint32_t c) { return c == 1; });
  // While all counts are one, only the line count changes.
  if (identity_ && allOnes) {
    lines_ += static_cast<int64_t>(counts.size()) - removed;
    total_ = lines_;
    return;
  }
  // The implicit ones are written out before the splice, so `first` and `removed` index real
  // entries.
  if (identity_) counts_.assign(lines_, 1);
  counts_.erase(counts_.begin() + first, counts_.begin() + first + removed);
  counts_.insert(counts_.begin() + first, counts.begin(), counts.end());
  lines_ = static_cast<int64_t>(counts_.size());
  identity_ = false;
  rebuild();
}

void RowMap::set(int64_t line, uint32_t rows) {
  if (line < 0 || line >= lines_) return;
  if (identity_) {
    if (rows == 1) return;
    counts_.assign(lines_, 1);
    identity_ = false;
    counts_[line] = rows;
    rebuild();
    return;
  }
  // The delta is negative when a line shrinks or is hidden; `total_` and the tree take the same
  // delta.
  const int64_t delta = static_cast<int64_t>(rows) - counts_[line];
  counts_[line] = rows;
  total_ += delta;
  // Tree indices are 1-based, so line L is node L+1. Adding the lowest set bit reaches each node
  // whose range covers it.
  for (int64_t i = line + 1; i <= lines_; i += i & -i) tree_[i] += delta;
}

void RowMap::assign(std::vector<uint32_t> counts) {
  lines_ = static_cast<int64_t>(counts.size());
  counts_ = std::move(counts);
  identity_ = false;
  // An all-ones vector goes back to identity mode through `reset`, which drops the counts just
  // moved in.
  if (identityCounts()) {
    reset(lines_);
    return;
  }
  rebuild();
}

bool RowMap::identityCounts() const {
  return std::all_of(counts_.begin(), counts_.end(), [](uint32_t c) { return c == 1; });
}

// Builds in O(n). Each node adds its finished sum into its parent i + lowbit(i). The parent has a
// higher index, so it is still unvisited and complete by the time it is pushed.
void RowMap::rebuild() {
  tree_.assign(lines_ + 1, 0);
  total_ = 0;
  for (int64_t i = 1; i <= lines_; ++i) {
    tree_[i] += counts_[i - 1];
    total_ += counts_[i - 1];
    const int64_t parent = i + (i & -i);
    if (parent <= lines_) tree_[parent] += tree_[i];
  }
}

}  // namespace ui::editor


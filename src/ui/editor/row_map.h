// RowMap: how many visual rows each logical line takes (0 for a line hidden in a fold, more than 1
// for a soft-wrapped line) with prefix sums in a Fenwick tree, so that line -> first row and row ->
// line are O(log n). While every line takes one row the tree is skipped and both maps are the
// identity. UI thread; owned by the editor view.
#pragma once
#include <cstdint>
#include <vector>

namespace ui::editor {

struct RowPos {
  int64_t line = 0;
  uint32_t sub = 0;  // row inside the line
};

class RowMap {
 public:
  // n lines of one row each.
  void reset(int64_t lines);
  int64_t lineCount() const { return lines_; }
  int64_t totalRows() const;
  uint32_t rowsOf(int64_t line) const;
  // First row of `line` (the rows of all lines before it).
  int64_t rowOfLine(int64_t line) const;
  // The line holding `row` and the row inside it; rows past the end give the last visible row.
  RowPos lineOfRow(int64_t row) const;

  // Replaces the counts of lines [first, first + removed) by `counts` (a splice after an edit).
  void splice(int64_t first, int64_t removed, const std::vector<uint32_t>& counts);
  // Sets the count of one line.
  void set(int64_t line, uint32_t rows);
  // Sets all counts at once (after a wrap width change or when folds change).
  void assign(std::vector<uint32_t> counts);

 private:
  void rebuild();
  bool identityCounts() const;

  int64_t lines_ = 0;
  bool identity_ = true;
  std::vector<uint32_t> counts_;  // empty while identity_
  std::vector<int64_t> tree_;     // Fenwick tree over counts_, 1-based
  int64_t total_ = 0;
};

}  // namespace ui::editor

// Folding in the editor view: the folded regions as byte offsets that follow edits, and the fold
// commands. A fold is dropped when an edit touches its hidden lines; edits elsewhere move it.
#include <algorithm>

#include "ui/editor/editor.h"
#include "ui/editor/snapshot_lines.h"

namespace ui::editor {

using textbuf::ByteOffset;
using textbuf::LineIndex;

std::optional<size_t> Editor::foldAtHeader(int64_t line) const {
  // Folds are sorted by the end of their header line: a binary search finds the one of this line.
  const ByteOffset key = seen_.lineEnd(LineIndex{line});
  const auto it = std::lower_bound(folds_.begin(), folds_.end(), key,
                                   [](const Fold& f, ByteOffset k) { return f.headerEnd < k; });
  if (it == folds_.end() || it->headerEnd != key) return std::nullopt;
  return static_cast<size_t>(it - folds_.begin());
}

void Editor::addFold(int64_t header, int64_t last) {
  const Fold f{seen_.lineEnd(LineIndex{header}), seen_.lineEnd(LineIndex{last})};
  auto it = std::lower_bound(folds_.begin(), folds_.end(), f,
                             [](const Fold& a, const Fold& b) { return a.headerEnd < b.headerEnd; });
  if (it != folds_.end() && it->headerEnd == f.headerEnd) {
    it->end = std::max(it->end, f.end);
  } else {
    folds_.insert(it, f);
  }
}

bool Editor::toggleFold() {
  syncToBuffer();
  const int64_t line = seen_.lineOf(sel_.head).value;
  if (auto i = foldAtHeader(line)) {
    folds_.erase(folds_.begin() + static_cast<std::ptrdiff_t>(*i));
    rebuildRows();
    return true;
  }
  SnapshotLines lines(seen_);
  const auto f = findEnclosingFold(lines, line, options_.tabWidth, 5000);
  if (!f || foldAtHeader(f->header)) return false;
  addFold(f->header, f->last);
  rebuildRows();
  const ByteOffset at = skipHidden(sel_.head, Direction::Backward);
  if (at != sel_.head) sel_ = {at, at};
  if (skipHidden(sel_.anchor, Direction::Backward) != sel_.anchor) sel_.anchor = sel_.head;
  scrollToCaret_ = true;
  return true;
}

bool Editor::foldAll() {
  syncToBuffer();
  SnapshotLines lines(seen_);
  const auto all = findAllFolds(lines, options_.tabWidth);
  if (all.empty()) return false;
  folds_.clear();
  for (const FoldLines& f : all) {
    folds_.push_back({seen_.lineEnd(LineIndex{f.header}), seen_.lineEnd(LineIndex{f.last})});
  }
  rebuildRows();
  const ByteOffset at = skipHidden(sel_.head, Direction::Backward);
  sel_ = {at, at};
  scrollToCaret_ = true;
  return true;
}

bool Editor::unfoldAll() {
  if (folds_.empty()) return false;
  folds_.clear();
  rebuildRows();
  scrollToCaret_ = true;
  return true;
}

bool Editor::unfoldContaining(ByteOffset at) {
  const int64_t line = seen_.lineOf(at).value;
  if (!lineHidden(line)) return false;
  const size_t before = folds_.size();
  std::erase_if(folds_, [&](const Fold& f) {
    return seen_.lineOf(f.headerEnd).value < line && line <= seen_.lineOf(f.end).value;
  });
  if (folds_.size() == before) return false;
  rebuildRows();
  return true;
}

namespace {

// Changes that run front to back without overlapping (a replace all) restated against the text
// before all of them, with the running size difference before each; false for other orders.
struct OriginalChange {
  int64_t at;
  int64_t removed;
  int64_t deltaBefore;
};

bool toOriginal(std::span<const textbuf::Change> changes, std::vector<OriginalChange>& out) {
  int64_t delta = 0;
  int64_t minNext = 0;
  out.reserve(changes.size());
  for (const auto& c : changes) {
    if (c.at.value < minNext) return false;
    out.push_back({c.at.value - delta, c.removed, delta});
    minNext = c.at.value + c.inserted;
    delta += c.inserted - c.removed;
  }
  return true;
}

}  // namespace

void Editor::mapFolds(std::span<const textbuf::Change> changes, bool& dropped) {
  dropped = false;
  std::vector<OriginalChange> orig;
  if (changes.size() > 8 && !folds_.empty() && toOriginal(changes, orig)) {
    // Many changes (a replace all): one binary search per fold instead of a pass over every change.
    std::vector<Fold> kept;
    const int64_t total = orig.empty() ? 0 : orig.back().deltaBefore + changes.back().inserted - changes.back().removed;
    for (Fold f : folds_) {
      const int64_t h = f.headerEnd.value;
      const int64_t e = f.end.value;
      const auto k = static_cast<size_t>(
          std::upper_bound(orig.begin(), orig.end(), h, [](int64_t v, const OriginalChange& c) { return v < c.at; }) -
          orig.begin());
      const bool touches = (k > 0 && orig[k - 1].removed > 0 && orig[k - 1].at + orig[k - 1].removed > h) ||
                           (k < orig.size() && orig[k].at <= e);
      if (touches) {
        dropped = true;
        continue;
      }
      const int64_t d = k < orig.size() ? orig[k].deltaBefore : total;
      kept.push_back({ByteOffset{h + d}, ByteOffset{e + d}});
    }
    folds_ = std::move(kept);
    return;
  }
  std::vector<Fold> kept;
  kept.reserve(folds_.size());
  for (Fold f : folds_) {
    bool keep = true;
    for (const auto& c : changes) {
      const int64_t a = c.at.value;
      const int64_t b = a + c.removed;
      // The hidden bytes run from the header's "\n" to the "\n" after the last hidden line.
      const bool touches = c.removed > 0 ? (a <= f.end.value && b > f.headerEnd.value)
                                         : (a > f.headerEnd.value && a <= f.end.value);
      if (touches) {
        keep = false;
        break;
      }
      f.headerEnd = textbuf::mapThrough(f.headerEnd, c, textbuf::Bias::After);
      f.end = textbuf::mapThrough(f.end, c, textbuf::Bias::Before);
    }
    if (keep) {
      kept.push_back(f);
    } else {
      dropped = true;
    }
  }
  folds_ = std::move(kept);
}

std::vector<std::pair<int64_t, int64_t>> Editor::foldedLines() const {
  std::vector<std::pair<int64_t, int64_t>> out;
  for (const Fold& f : folds_) out.emplace_back(seen_.lineOf(f.headerEnd).value, seen_.lineOf(f.end).value);
  return out;
}

}  // namespace ui::editor

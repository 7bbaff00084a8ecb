/*
 * Tracks snippet tab stops as byte ranges that are valid at `version_`. `follow()` maps them to
 * the buffer's current version, `mirror()` copies the current stop's first range into its other
 * ranges as one joined edit, and `move()` mirrors and then steps `current_`. A failed mapping, the
 * caret leaving every range, or reaching the final stop clears `active_`. `mirror()` does nothing
 * unless `version_` equals the buffer's version, so `follow()` must see each edit first.
 */
#include "ui/editor/snippet_session.h"

#include <algorithm>

namespace ui::editor {

using textbuf::ByteOffset;

// Snippet offsets are relative to `base`: base 100 and range [2,5) become [102,105). Stops with no
// ranges are dropped; the rest keep the snippet's order.
Selection SnippetSession::start(const syntax::ExpandedSnippet& snippet, ByteOffset base, textbuf::Version version) {
  stops_.clear();
  for (const syntax::SnippetStop& s : snippet.stops) {
    Stop stop{s.index, {}};
    for (const syntax::SnippetRange& r : s.ranges)
      stop.ranges.push_back({base + static_cast<int64_t>(r.begin), base + static_cast<int64_t>(r.end)});
    if (!stop.ranges.empty()) stops_.push_back(std::move(stop));
  }
  version_ = version;
  current_ = 0;
  // Only a final stop: nothing to visit, the caret goes there.
  active_ = stops_.size() > 1;
  // With no stops the caret collapses at `base`.
  if (stops_.empty()) return {base, base};
  const Range& r = stops_.front().ranges.front();
  return {r.from, r.to};
}

void SnippetSession::follow(const textbuf::Buffer& buffer, Selection sel) {
  if (!active_) return;
  if (buffer.version() != version_) {
    for (size_t k = 0; k < stops_.size(); ++k) {
      for (size_t j = 0; j < stops_[k].ranges.size(); ++j) {
        Range& r = stops_[k].ranges[j];
        if (k == current_ && j == 0) {
          // The stop being typed in takes what is typed at its edges (replacing a placeholder).
          const auto a = buffer.mapOffset(r.from, version_, textbuf::Bias::Before);
          const auto b = buffer.mapOffset(r.to, version_, textbuf::Bias::After);
          if (!a.ok() || !b.ok()) {
            active_ = false;
            return;
          }
          // The `max` keeps the range from inverting when the edit removed its text.
          r = {a.offset, std::max(a.offset, b.offset)};
          continue;
        }
        // Ranges other than the one being typed in are mapped whole, so text typed at their edges
        // stays outside them.
        const auto m = buffer.mapRange(r.from, r.to, version_);
        if (!m.ok()) {
          active_ = false;
          return;
        }
        r = {m.from, m.to};
      }
    }
    // The version advances only once every range has mapped; a failure above returns with the
    // session already ended.
    version_ = buffer.version();
  }
  // The caret left every stop: the session is over.
  bool inside = false;
  // Containment includes both edges, so a caret at the end of a range still counts as inside.
  for (const Stop& s : stops_)
    for (const Range& r : s.ranges)
      if (sel.start() >= r.from && sel.end() <= r.to) inside = true;
  if (!inside) active_ = false;
}

bool SnippetSession::mirror(textbuf::Buffer& buffer) {
  if (!active_ || current_ >= stops_.size() || buffer.version() != version_) return false;
  Stop& s = stops_[current_];
  if (s.ranges.size() < 2) return false;
  const textbuf::Snapshot& now = buffer.current();
  const std::string text = now.text(s.ranges[0].from, s.ranges[0].to);
  std::vector<textbuf::Edit> edits;
  // Only places whose text differs from the first range get an edit.
  for (size_t k = 1; k < s.ranges.size(); ++k) {
    if (now.text(s.ranges[k].from, s.ranges[k].to) != text) edits.push_back({s.ranges[k].from, s.ranges[k].to, text});
  }
  if (edits.empty()) return false;
  const textbuf::Version before = buffer.version();
  // An unchanged version means the edit applied nothing, so the ranges are left as they are.
  if (!buffer.applyJoined(edits).ok() || buffer.version() == before) return false;
  for (Stop& st : stops_) {
    for (Range& r : st.ranges) {
      // Every range of every stop is mapped from `before`; a range that fails to map keeps its old
      // offsets.
      const auto m = buffer.mapRange(r.from, r.to, before);
      if (m.ok()) r = {m.from, m.to};
    }
  }
  // The mirrors now hold the text exactly (mapRange keeps inserted text outside a range's edges).
  for (size_t k = 1; k < s.ranges.size(); ++k) s.ranges[k].to = s.ranges[k].from + static_cast<int64_t>(text.size());
  version_ = buffer.version();
  return true;
}

std::optional<Selection> SnippetSession::move(textbuf::Buffer& buffer, Step step) {
  if (!active_ || stops_.empty()) return std::nullopt;
  // Mirroring first pushes the text typed in the stop being left; its result is not needed here.
  mirror(buffer);
  if (step == Step::Next) {
    if (current_ + 1 < stops_.size()) ++current_;
  } else if (current_ > 0) {
    --current_;
  }
  const Stop& s = stops_[current_];
  // Stop index 0 or the last stop ends the session, but its selection is still returned.
  if (s.index == 0 || current_ + 1 == stops_.size()) active_ = false;
  const Range& r = s.ranges.front();
  return Selection{r.from, r.to};
}

}  // namespace ui::editor

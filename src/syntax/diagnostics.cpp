/*
 * Stores one editor's diagnostics with the buffer version their offsets refer to, and remaps them
 * to a newer version through a caller-supplied mapper, dropping those it cannot place or whose
 * text was deleted. Lookups scan linearly and treat an empty range as present only at its start.
 */
#include "syntax/diagnostics.h"

namespace syntax {

void DiagnosticStore::set(std::vector<Diagnostic> diagnostics, int32_t version) {
  items_ = std::move(diagnostics);
  for (Diagnostic& d : items_)
    if (d.range.end < d.range.start) std::swap(d.range.start, d.range.end);
  version_ = version;
}

void DiagnosticStore::clear() { items_.clear(); }

void DiagnosticStore::moveTo(int32_t current, const RangeMapper& mapper) {
  if (current == version_) return;
  std::vector<Diagnostic> kept;
  kept.reserve(items_.size());
  for (Diagnostic& d : items_) {
    // Without a mapper, every diagnostic is dropped.
    const std::optional<ByteRange> moved = mapper ? mapper(d.range, version_) : std::nullopt;
    if (!moved) continue;
    // A range that had text and now has none lost its text to a deletion.
    if (d.range.start < d.range.end && moved->start >= moved->end) continue;
    d.range = *moved;
    kept.push_back(std::move(d));
  }
  items_ = std::move(kept);
  version_ = current;
}

std::vector<const Diagnostic*> DiagnosticStore::findAt(int64_t offset) const {
  std::vector<const Diagnostic*> out;
  for (const Diagnostic& d : items_) {
    const bool inside = d.range.start == d.range.end ? offset == d.range.start
                                                     : d.range.start <= offset && offset < d.range.end;
    if (inside) out.push_back(&d);
  }
  return out;
}

std::vector<const Diagnostic*> DiagnosticStore::overlapping(int64_t from, int64_t to) const {
  std::vector<const Diagnostic*> out;
  for (const Diagnostic& d : items_) {
    // An empty range counts only if it lies in [from, to): for [10, 20), one at 10 is included and
    // one at 20 is not.
    if (d.range.start < to && (d.range.end > from || (d.range.start == d.range.end && d.range.start >= from)))
      out.push_back(&d);
  }
  return out;
}

}  // namespace syntax

// Mapping offsets from earlier versions through the recorded changes.
#include "text/change_log.h"

#include <algorithm>

namespace textbuf {

ByteOffset mapThrough(ByteOffset offset, const Change& c, Bias bias) {
  int64_t o = offset.value;
  int64_t a = c.at.value;
  int64_t b = a + c.removed;
  if (o < a) return offset;
  if (c.removed == 0) {
    if (o == a && bias == Bias::Before) return offset;
    return ByteOffset{o + c.inserted};
  }
  if (o == a) return offset;
  if (o >= b) return ByteOffset{o - c.removed + c.inserted};
  // Inside the removed bytes: collapse to the edge of the replacement.
  return ByteOffset{bias == Bias::After ? a + c.inserted : a};
}

void ChangeLog::record(Version version, std::span<const Change> changes) {
  entries_.push_back(Entry{version, changes.size()});
  changes_.insert(changes_.end(), changes.begin(), changes.end());
  current_ = version;
  trim();
}

void ChangeLog::restart(Version version) {
  entries_.clear();
  changes_.clear();
  oldest_ = version;
  current_ = version;
}

void ChangeLog::trim() {
  // Keep the newest entry even when it alone is over the change budget, so the last step maps.
  size_t maxVersions = std::max<size_t>(1, limits_.maxVersions);
  while (entries_.size() > maxVersions || (entries_.size() > 1 && changes_.size() > limits_.maxChanges)) {
    changes_.erase(changes_.begin(), changes_.begin() + static_cast<ptrdiff_t>(entries_.front().count));
    oldest_ = entries_.front().version;
    entries_.pop_front();
  }
}

MappedOffset ChangeLog::map(ByteOffset offset, Version from, Bias bias) const {
  if (from < 1 || from > current_) return MappedOffset{MapStatus::Unknown, offset};
  if (from < oldest_) return MappedOffset{MapStatus::TooOld, offset};
  // Entries hold consecutive versions; the first one to apply produced version from + 1, and its
  // changes are the last ones of the queue after those of the newer entries are set aside.
  size_t newer = static_cast<size_t>(current_ - from);
  size_t count = 0;
  for (size_t i = entries_.size() - newer; i < entries_.size(); ++i) count += entries_[i].count;
  ByteOffset o{std::max<int64_t>(0, offset.value)};
  for (size_t i = changes_.size() - count; i < changes_.size(); ++i) o = mapThrough(o, changes_[i], bias);
  return MappedOffset{MapStatus::Mapped, o};
}

std::optional<ChangedWindow> ChangeLog::window(Version from) const {
  if (from < 1 || from > current_ || from < oldest_) return std::nullopt;
  size_t newer = static_cast<size_t>(current_ - from);
  size_t count = 0;
  for (size_t i = entries_.size() - newer; i < entries_.size(); ++i) count += entries_[i].count;
  // The window is kept in the coordinates of the text after each change in turn.
  int64_t s = 0, e = 0, delta = 0;
  bool any = false;
  for (size_t i = changes_.size() - count; i < changes_.size(); ++i) {
    const Change& c = changes_[i];
    const int64_t a = c.at.value, end = a + c.inserted;
    delta += c.inserted - c.removed;
    if (!any) {
      s = a, e = end, any = true;
      continue;
    }
    s = std::min(mapThrough(ByteOffset{s}, c, Bias::Before).value, a);
    e = std::max(mapThrough(ByteOffset{e}, c, Bias::After).value, end);
  }
  if (!any) return ChangedWindow{};
  return ChangedWindow{ByteOffset{s}, ByteOffset{e - delta}, ByteOffset{e}};
}

MappedRange ChangeLog::map(ByteOffset from, ByteOffset to, Version version) const {
  if (to < from) std::swap(from, to);
  MappedOffset a = map(from, version, Bias::After);
  if (!a.ok()) return MappedRange{a.status, from, to};
  MappedOffset b = map(to, version, Bias::Before);
  // A start pushed past the end (text inserted into an empty range) keeps the range empty.
  ByteOffset end = std::max(a.offset, b.offset);
  return MappedRange{MapStatus::Mapped, a.offset, end};
}

}  // namespace textbuf

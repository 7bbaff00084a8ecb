// Mapping offsets from earlier versions through the recorded changes.
#include "ui/editor/model/change_log.h"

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
  entries_.push_back(Entry{version, std::vector<Change>(changes.begin(), changes.end())});
  changeCount_ += changes.size();
  current_ = version;
  trim();
}

void ChangeLog::restart(Version version) {
  entries_.clear();
  changeCount_ = 0;
  oldest_ = version;
  current_ = version;
}

void ChangeLog::trim() {
  // Keep the newest entry even when it alone is over the change budget, so the last step maps.
  size_t maxVersions = std::max<size_t>(1, limits_.maxVersions);
  while (entries_.size() > maxVersions || (entries_.size() > 1 && changeCount_ > limits_.maxChanges)) {
    changeCount_ -= entries_.front().changes.size();
    oldest_ = entries_.front().version;
    entries_.pop_front();
  }
}

MappedOffset ChangeLog::map(ByteOffset offset, Version from, Bias bias) const {
  if (from < 1 || from > current_) return MappedOffset{MapStatus::Unknown, offset};
  if (from < oldest_) return MappedOffset{MapStatus::TooOld, offset};
  // Entries hold consecutive versions; the first one to apply produced version from + 1.
  size_t first = entries_.size() - static_cast<size_t>(current_ - from);
  ByteOffset o{std::max<int64_t>(0, offset.value)};
  for (size_t i = first; i < entries_.size(); ++i) {
    for (const Change& c : entries_[i].changes) o = mapThrough(o, c, bias);
  }
  return MappedOffset{MapStatus::Mapped, o};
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

// The buffer's change log: for each recent version, the changes that led to it, so that an offset
// computed against an earlier version (a late diagnostic, a search hit) can be moved to the current
// text. It reaches back a bounded number of versions and answers "too old" beyond them.
// Owned by Buffer on the user-interface thread.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "text/edit.h"
#include "text/positions.h"

namespace textbuf {

enum class MapStatus {
  Mapped,   // offset holds the position in the current text
  TooOld,   // the version is older than the log reaches (or before the last reset)
  Unknown,  // the version is newer than the current one, or below 1
};

struct MappedOffset {
  MapStatus status = MapStatus::Unknown;
  ByteOffset offset;
  bool ok() const { return status == MapStatus::Mapped; }
};

struct MappedRange {
  MapStatus status = MapStatus::Unknown;
  ByteOffset from;
  ByteOffset to;
  bool ok() const { return status == MapStatus::Mapped; }
};

// Where the text of a later version differs from an earlier one: bytes [start, oldEnd) of the earlier
// text became bytes [start, newEnd) of the later one; everything before and after is the same.
struct ChangedWindow {
  ByteOffset start;
  ByteOffset oldEnd;
  ByteOffset newEnd;
};

// Moves offset through one change: insertions before it move it, a deletion around it collapses it to
// the deletion's start; an insertion exactly at it moves it only with Bias::After, and so does a
// replacement around it (to the end of the inserted text).
ByteOffset mapThrough(ByteOffset offset, const Change& change, Bias bias);

class ChangeLog {
 public:
  struct Limits {
    size_t maxVersions = 4096;      // versions reachable back from the current one
    size_t maxChanges = 1u << 20;   // changes held in total; the oldest versions go first
  };

  ChangeLog() = default;
  ChangeLog(Version current, Limits limits) : oldest_(current), current_(current), limits_(limits) {}

  // Records the changes that turned the current version into version (which must be the next one).
  void record(Version version, std::span<const Change> changes);
  // Forgets everything: only version itself can be mapped afterwards (used on reset).
  void restart(Version version);

  Version current() const { return current_; }
  // The oldest version whose offsets can still be mapped.
  Version oldest() const { return oldest_; }

  MappedOffset map(ByteOffset offset, Version from, Bias bias) const;
  // The window of every change since `from` (empty at offset 0 when there is none); nullopt when
  // `from` cannot be mapped. Costs the number of changes, not the size of the text.
  std::optional<ChangedWindow> window(Version from) const;
  // The start moves with Bias::After and the end with Bias::Before, so text inserted at either edge
  // stays outside the range; a range whose text was deleted collapses to an empty range.
  MappedRange map(ByteOffset from, ByteOffset to, Version version) const;

 private:
  // The changes of all versions sit in one queue (no allocation per version); each entry counts how
  // many of them belong to its version.
  struct Entry {
    Version version;  // the version these changes produced
    size_t count;
  };
  void trim();

  std::deque<Entry> entries_;
  std::deque<Change> changes_;
  Version oldest_ = 1;
  Version current_ = 1;
  Limits limits_;
};

}  // namespace textbuf

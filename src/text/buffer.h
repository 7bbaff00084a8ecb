// The code editor's text buffer: UTF-8 text addressed by byte offsets and held with "\n" line breaks,
// the file's line ending, a version counter, O(1) snapshots, edits and multi-range transactions with
// undo and redo, the modified flag, and a change log that maps offsets from earlier versions.
// User-interface thread only; hand snapshots to other threads. Used by the editor view and the documents.
//
// Rules: the version starts at 1 and grows by one on every edit, undo, redo, reset and replaceAll; an
// edit that changes nothing is ignored (no version, no undo step). The counter stops at the largest
// 32-bit value rather than wrap (two billion edits are out of reach in practice). Offsets given to
// edits are clamped to the text and a reversed range is put in order. Edits may split a multi-byte
// character (the bytes are kept as they are); the editor keeps carets on character starts through the
// snapshot's queries.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/change_log.h"
#include "text/edit.h"
#include "text/line_ending.h"
#include "text/positions.h"
#include "text/snapshot.h"
#include "text/undo_history.h"
#include "util/result.h"

namespace textbuf {

struct BufferOptions {
  int64_t typingPauseMs = 1000;      // a pause this long between typed characters starts a new undo step
  size_t maxUndoSteps = 10000;       // oldest undo steps are dropped beyond this
  size_t changeLogVersions = 4096;   // how many versions back offsets can be mapped
  size_t changeLogChanges = 1u << 20;  // changes held in the log in total (older versions go first)
  std::function<int64_t()> clockMs;  // a monotonic clock in milliseconds; steady_clock when empty
};

// A text the buffer held, as identified for marking it saved later (see Buffer::savePoint).
struct SavePoint {
  uint64_t state = 0;
  bool operator==(const SavePoint&) const = default;
};

class Buffer {
 public:
  Buffer() : Buffer(std::string_view{}) {}
  // Loads file text: the line ending is taken from its first line break and the text is held with "\n".
  explicit Buffer(std::string_view fileText, BufferOptions options = {});

  // ---- state ----
  // The current text; the reference stays valid until the next change. Copy it to keep it.
  const Snapshot& current() const { return current_; }
  Snapshot snapshot() const { return current_; }
  Version version() const { return current_.version(); }
  LineEnding lineEnding() const { return current_.lineEnding(); }
  // Changes the ending used when saving (not an edit: the version and undo history stay).
  void setLineEnding(LineEnding ending);
  bool modified() const { return history_.stateId() != savedState_; }
  // Marks the current text as the saved one; undo or redo back to it clears the modified flag again.
  void markSaved();
  // The identity of the current text for a save that writes a snapshot while editing goes on: taking
  // it ends the open typing step (so undo can come back to this text), and markSaved(point) later
  // marks this text as the saved one, whatever was typed meanwhile. A point from before reset()
  // names no reachable text, so the buffer then stays modified until the next save.
  SavePoint savePoint();
  void markSaved(SavePoint point) { savedState_ = point.state; }

  // ---- queries (shortcuts to current()) ----
  int64_t size() const { return current_.size(); }
  int64_t lineCount() const { return current_.lineCount(); }
  std::string text() const { return current_.text(); }
  // The text in the file's form (line ending applied) for writing.
  std::string fileText() const { return toFileText(current_.text(), lineEnding()); }

  // ---- edits ----
  void insert(ByteOffset at, std::string_view text, EditOrigin origin = EditOrigin::Command);
  void erase(ByteOffset from, ByteOffset to, EditOrigin origin = EditOrigin::Command);
  void replace(ByteOffset from, ByteOffset to, std::string_view text, EditOrigin origin = EditOrigin::Command);
  // Applies several edits, with offsets in the text before the call, as one undo step. Edits with the
  // same start keep their order (so insertions at one offset appear in the order given). Overlapping
  // ranges are refused with an error and nothing is changed.
  util::Status apply(std::span<const Edit> edits, EditOrigin origin = EditOrigin::Command);
  // As apply(), for text derived from the edit just made (mirrored snippet fields): the changes join
  // the last undo step, so one undo reverts both, and an open typing step stays open.
  util::Status applyJoined(std::span<const Edit> edits);
  // Loads new file text: line ending detected again, not modified, undo history and change log cleared.
  void reset(std::string_view fileText);
  // Replaces the whole text (given with "\n") as one undo step; the buffer becomes modified. Only the
  // differing middle is changed, so offsets in the common start and end map through unchanged; the
  // same text again changes nothing.
  void replaceAll(std::string_view text);

  // ---- undo ----
  bool canUndo() const { return history_.canUndo(); }
  bool canRedo() const { return history_.canRedo(); }
  // Each returns false (and changes nothing) when there is no step.
  bool undo();
  bool redo();
  // Ends the current typing group: the next typed character starts a new undo step (cursor jumps).
  void breakUndoGroup() { history_.breakGroup(); }

  // The changes of the most recent version step (sequential), e.g. to place the caret after an undo.
  std::span<const Change> lastChanges() const { return lastChanges_; }

  // ---- change log ----
  MappedOffset mapOffset(ByteOffset offset, Version from, Bias bias = Bias::After) const {
    return log_.map(offset, from, bias);
  }
  MappedRange mapRange(ByteOffset from, ByteOffset to, Version version) const {
    return log_.map(from, to, version);
  }
  // The oldest version whose offsets can still be mapped.
  Version oldestMappableVersion() const { return log_.oldest(); }
  // Where the current text differs from version `from`'s (see ChangeLog::window).
  std::optional<ChangedWindow> changedSince(Version from) const { return log_.window(from); }

 private:
  void commit(rope::NodeRef root, UndoStep step, TypedKind kind);
  enum class Join { No, WithLast };
  util::Status applyEdits(std::span<const Edit> edits, EditOrigin origin, Join join);
  void show(rope::NodeRef root, std::span<const Change> changes);
  Version nextVersion();
  int64_t nowMs() const;

  BufferOptions options_;
  Snapshot current_;
  UndoHistory history_;
  ChangeLog log_;
  std::vector<Change> lastChanges_;
  uint64_t savedState_ = 0;
};

}  // namespace textbuf

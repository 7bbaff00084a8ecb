// The buffer's undo history: a linear list of steps with their changes. A small step keeps the removed
// and inserted texts and is undone by editing the tree back; a large one (many ranges or many bytes)
// keeps the trees before and after it, so undoing it is a pointer swap however large it is. Small steps
// hold no trees, so old versions are freed at once. Typed edits are merged into word-sized steps.
// Owned by Buffer on the user-interface thread.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "text/edit.h"
#include "text/rope.h"

namespace textbuf {

struct UndoStep {
  std::vector<Change> changes;  // sequential, from before to after
  // Large steps: the trees on both sides. Small steps: null, and the texts below instead.
  rope::NodeRef before;
  rope::NodeRef after;
  std::vector<std::string> removed;   // per change, the bytes it removed
  std::vector<std::string> inserted;  // per change, the bytes it inserted
  uint64_t id = 0;                    // identity of the state "after"; new whenever the step grows
  EditOrigin origin = EditOrigin::Command;
  bool byTree() const { return static_cast<bool>(after); }
};

// Steps up to these sizes keep texts; larger ones keep trees.
inline constexpr size_t kTextStepMaxChanges = 64;
inline constexpr int64_t kTextStepMaxBytes = 16 * 1024;

// What a typed edit looked like, for grouping.
enum class TypedKind { None, WordInsert, OtherInsert, LineBreak, Delete };

struct UndoOptions {
  int64_t pauseMs = 1000;   // a typing pause this long starts a new step
  size_t maxSteps = 10000;  // oldest steps are dropped beyond this
};

class UndoHistory {
 public:
  using Options = UndoOptions;

  explicit UndoHistory(Options options = {}) : options_(options) {}

  // Records an applied step. A typed edit joins the open typing step when it continues it (adjacent,
  // same kind, no pause, no break); otherwise it starts a new one. Drops the redo steps.
  void push(UndoStep step, TypedKind kind, int64_t nowMs);
  // Records a step that belongs with the last one (text derived from what was just typed, such as
  // mirrored snippet fields): its changes join the last step, so one undo reverts both, and an open
  // typing step stays open. When they cannot join (nothing to join, a step kept by trees, too many
  // changes) it is pushed as a step of its own.
  void join(UndoStep step, int64_t nowMs);
  // Closes the open typing step so that the next edit starts a new one (cursor jump, save, focus).
  void breakGroup() { open_ = false; }

  bool canUndo() const { return applied_ > 0; }
  bool canRedo() const { return applied_ < steps_.size(); }
  // The step to undo (moves back) or redo (moves forward); null when there is none.
  const UndoStep* undo();
  const UndoStep* redo();
  // Identity of the current state: the id of the last applied step, or the base id.
  uint64_t stateId() const { return applied_ > 0 ? steps_[applied_ - 1].id : baseId_; }
  void clear();

 private:
  uint64_t nextId() { return ++lastId_; }

  Options options_;
  std::deque<UndoStep> steps_;
  size_t applied_ = 0;  // steps_[0, applied_) are applied
  bool open_ = false;   // the last step is a typing step that may grow
  TypedKind openKind_ = TypedKind::None;
  Change lastTyped_;  // the open typing step's last typed change, moved past joined changes
  int64_t lastTypedMs_ = 0;
  uint64_t lastId_ = 0;
  uint64_t baseId_ = 0;
};

// Classifies a typed edit for grouping: "\n" anywhere makes it a line break; word characters only
// (letters, digits, "_", any non-ASCII byte) a word insert; anything else another insert.
TypedKind classifyTyped(int64_t removed, std::string_view inserted);

}  // namespace textbuf

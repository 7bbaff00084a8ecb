// The buffer's undo history: a linear list of steps, each holding the tree before and after it (so undo
// and redo are pointer swaps however large the step) and its changes for the change log. Typed edits
// are merged into word-sized steps. Owned by Buffer on the user-interface thread.
#pragma once
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "ui/editor/model/edit.h"
#include "ui/editor/model/rope.h"

namespace textbuf {

struct UndoStep {
  rope::NodeRef before;
  rope::NodeRef after;
  std::vector<Change> changes;  // sequential, from before to after
  uint64_t id = 0;              // identity of the state "after"; new whenever the step grows
  EditOrigin origin = EditOrigin::Command;
};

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
  int64_t lastTypedMs_ = 0;
  uint64_t lastId_ = 0;
  uint64_t baseId_ = 0;
};

// Classifies a typed edit for grouping: "\n" anywhere makes it a line break; word characters only
// (letters, digits, "_", any non-ASCII byte) a word insert; anything else another insert.
TypedKind classifyTyped(int64_t removed, std::string_view inserted);

}  // namespace textbuf

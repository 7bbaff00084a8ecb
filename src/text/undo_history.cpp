// Undo steps and the grouping of typed edits into word-sized steps.
#include "text/undo_history.h"

#include <algorithm>

namespace textbuf {

namespace {

bool isWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// True when the single change next continues the single change before it: an insertion right after
// the last one, or a deletion that ends where the last deletion started (Backspace) or starts at the
// same offset (Delete).
bool continues(const Change& last, const Change& next, TypedKind kind) {
  if (kind == TypedKind::Delete) {
    if (next.inserted != 0 || last.inserted != 0) return false;
    return next.at.value + next.removed == last.at.value || next.at == last.at;
  }
  return next.removed == 0 && next.at.value == last.at.value + last.inserted;
}

}  // namespace

TypedKind classifyTyped(int64_t removed, std::string_view inserted) {
  if (inserted.empty()) return removed > 0 ? TypedKind::Delete : TypedKind::None;
  if (removed > 0) return TypedKind::OtherInsert;  // typing over a selection
  bool word = true;
  for (char ch : inserted) {
    if (ch == '\n') return TypedKind::LineBreak;
    if (!isWordByte(static_cast<unsigned char>(ch))) word = false;
  }
  return word ? TypedKind::WordInsert : TypedKind::OtherInsert;
}

void UndoHistory::push(UndoStep step, TypedKind kind, int64_t nowMs) {
  bool typed = step.origin == EditOrigin::Typing && kind != TypedKind::None && step.changes.size() == 1 &&
               !step.byTree();
  const Change first = step.changes.empty() ? Change{} : step.changes.front();
  bool merge = false;
  if (typed && open_ && applied_ == steps_.size() && applied_ > 0 && nowMs - lastTypedMs_ < options_.pauseMs) {
    const UndoStep& top = steps_.back();
    // A word run grows by word characters and takes one closing space or punctuation mark; deletions
    // group with deletions.
    bool kindFits = (openKind_ == TypedKind::WordInsert &&
                     (kind == TypedKind::WordInsert || kind == TypedKind::OtherInsert)) ||
                    (openKind_ == TypedKind::Delete && kind == TypedKind::Delete);
    merge = kindFits && !top.byTree() && top.changes.size() < kTextStepMaxChanges &&
            continues(lastTyped_, step.changes.front(), kind);
  }
  if (applied_ < steps_.size()) steps_.erase(steps_.begin() + static_cast<ptrdiff_t>(applied_), steps_.end());
  if (merge) {
    UndoStep& top = steps_.back();
    top.changes.push_back(step.changes.front());
    top.removed.push_back(std::move(step.removed.front()));
    top.inserted.push_back(std::move(step.inserted.front()));
    top.id = nextId();
  } else {
    step.id = nextId();
    steps_.push_back(std::move(step));
    openKind_ = kind;
  }
  applied_ = steps_.size();
  lastTypedMs_ = nowMs;
  if (typed) lastTyped_ = first;
  // A word run stays open; a space or punctuation mark closes it, a line break is a step of its own.
  open_ = typed && (kind == TypedKind::WordInsert || kind == TypedKind::Delete);
  // Dropping the oldest step makes the state after it the new bottom of the history.
  while (steps_.size() > std::max<size_t>(1, options_.maxSteps)) {
    baseId_ = steps_.front().id;
    steps_.pop_front();
    --applied_;
  }
}

void UndoHistory::join(UndoStep step, int64_t nowMs) {
  const bool fits = applied_ == steps_.size() && applied_ > 0 && !steps_.back().byTree() && !step.byTree() &&
                    steps_.back().changes.size() + step.changes.size() <= kTextStepMaxChanges;
  if (!fits) {
    step.origin = EditOrigin::Command;
    push(std::move(step), TypedKind::None, nowMs);
    return;
  }
  UndoStep& top = steps_.back();
  for (size_t i = 0; i < step.changes.size(); ++i) {
    const Change& c = step.changes[i];
    // Joined changes never touch the typed text; those before it move it.
    if (c.at <= lastTyped_.at) lastTyped_.at = lastTyped_.at + (c.inserted - c.removed);
    top.changes.push_back(c);
    top.removed.push_back(std::move(step.removed[i]));
    top.inserted.push_back(std::move(step.inserted[i]));
  }
  top.id = nextId();
}

const UndoStep* UndoHistory::undo() {
  if (applied_ == 0) return nullptr;
  open_ = false;
  return &steps_[--applied_];
}

const UndoStep* UndoHistory::redo() {
  if (applied_ >= steps_.size()) return nullptr;
  open_ = false;
  return &steps_[applied_++];
}

void UndoHistory::clear() {
  steps_.clear();
  applied_ = 0;
  open_ = false;
  openKind_ = TypedKind::None;
  baseId_ = nextId();
}

}  // namespace textbuf

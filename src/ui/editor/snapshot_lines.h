// Line access over a buffer snapshot for the pure fold and comment helpers, and a single-pass walk
// over all lines that does not copy line by line. UI thread (or any thread holding the snapshot).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "ui/editor/folding.h"
#include "text/snapshot.h"

namespace ui::editor {

class SnapshotLines : public LineSource {
 public:
  explicit SnapshotLines(const textbuf::Snapshot& snap) : snap_(snap) {}
  int64_t lineCount() const override { return snap_.lineCount(); }
  std::string_view line(int64_t index) const override {
    scratch_ = snap_.lineText(textbuf::LineIndex{index});
    return scratch_;
  }

 private:
  const textbuf::Snapshot& snap_;
  mutable std::string scratch_;
};

// Calls fn(line index, text without "\n") for every line in order.
void forEachLine(const textbuf::Snapshot& snap, const std::function<void(int64_t, std::string_view)>& fn);

}  // namespace ui::editor

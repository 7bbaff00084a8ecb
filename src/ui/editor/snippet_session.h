// SnippetSession: the tab stops of a snippet inserted into the editor, followed through later edits.
// Tab and Shift+Tab select the next and previous stop; a mirrored stop's other places take the text
// of its first place as it is typed (joined to the typed edit's undo step); reaching the final stop,
// Escape, or an edit or caret outside every stop ends the session. UI thread; owned by the language layer of one editor.
#pragma once
#include <optional>
#include <vector>

#include "ui/editor/editor_types.h"
#include "text/buffer.h"
#include "syntax/snippet.h"

namespace ui::editor {

class SnippetSession {
 public:
  // Starts over a snippet whose expanded text was inserted at `base` and produced `version`. Returns
  // the selection for the first stop (or the final stop when there is no other).
  Selection start(const syntax::ExpandedSnippet& snippet, textbuf::ByteOffset base, textbuf::Version version);
  bool active() const { return active_; }
  void end() { active_ = false; }
  // Follows the buffer to its current version; ends the session when the stops cannot be placed or
  // the caret left them.
  void follow(const textbuf::Buffer& buffer, Selection sel);
  enum class Step { Next, Previous };
  // The selection of the next or previous stop, after mirroring the current one (as edits on the
  // buffer); nullopt when the session is not active. Reaching the final stop ends the session.
  std::optional<Selection> move(textbuf::Buffer& buffer, Step step);
  int currentIndex() const { return current_ < stops_.size() ? stops_[current_].index : -1; }
  // Copies the current stop's text to its other places when they differ (after follow() saw the
  // buffer's current version). Returns whether the buffer changed.
  bool mirror(textbuf::Buffer& buffer);

 private:
  struct Range {
    textbuf::ByteOffset from, to;
  };
  struct Stop {
    int index = 0;
    std::vector<Range> ranges;
  };
  std::vector<Stop> stops_;
  size_t current_ = 0;
  textbuf::Version version_ = 0;
  bool active_ = false;
};

}  // namespace ui::editor

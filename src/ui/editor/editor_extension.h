// EditorExtension: the hook points at which the editor view lets the language layer take part in a
// frame: keys before the editor's own handling, typed text, text changes (for the line-state cache),
// cells left inside lines for inlay hints, painting under and over each row and in the gutter,
// glyph colours, gutter clicks and overlays
// drawn after the text (completion list, hover card). UI thread only. The Editor calls it; the
// language layer (language_layer.h) implements it; an editor without one behaves as before.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/editor/editor_types.h"
#include "ui/editor/inline_gaps.h"
#include "text/edit.h"
#include "text/snapshot.h"

struct ImDrawList;

namespace ui::editor {

class Editor;

// One drawn row of a line: its place on screen and how bytes of the line map to x.
struct RowGeometry {
  int64_t line = 0;
  textbuf::ByteOffset lineStart;
  std::string_view lineText;  // the whole line without "\n"
  size_t rowBegin = 0;        // bytes of the line shown on this row
  size_t rowEnd = 0;
  bool lastRow = true;
  float top = 0, bottom = 0;
  float left = 0, right = 0;  // the text area
  // The x of a byte of the line on this row: before any inline gap standing at that byte.
  std::function<float(size_t byteInLine)> xOf;
};

class EditorExtension {
 public:
  virtual ~EditorExtension() = default;
  // A key press while the editor has focus, before the key filter and the editor's own keys.
  virtual KeyResult key(Editor&, const KeyChord&) { return KeyResult::Pass; }
  // Text the user typed, after it was inserted.
  virtual void typed(Editor&, std::string_view) {}
  // The editor's view moved from `before` to `after` through one step of changes.
  virtual void changed(const textbuf::Snapshot& /*before*/, const textbuf::Snapshot& /*after*/,
                       std::span<const textbuf::Change> /*changes*/) {}
  // The text changed in several steps at once (or was replaced); positions cannot be followed.
  virtual void replaced(const textbuf::Snapshot& /*after*/) {}
  // Cells to leave inside a line for text that is not part of it (inlay hints), sorted by byte.
  // Asked for while drawing and for every hit test, so it must be cheap.
  virtual void inlineGaps(int64_t /*line*/, std::vector<InlineGap>& /*out*/) {}
  // The lines that have inline gaps, in any order (for laying out every line at once).
  virtual void linesWithGaps(std::vector<int64_t>& /*out*/) {}
  virtual void beginPaint(Editor&) {}
  virtual void paintRowUnder(Editor&, ImDrawList*, const RowGeometry&) {}
  // The colour of the glyph at a byte of a line (ImGui packed); `fallback` is the text colour.
  virtual uint32_t glyphColor(int64_t /*line*/, size_t /*byte*/, uint32_t fallback) { return fallback; }
  virtual void paintRowOver(Editor&, ImDrawList*, const RowGeometry&) {}
  virtual void paintGutter(Editor&, ImDrawList*, int64_t /*line*/, float /*x0*/, float /*top*/, float /*width*/,
                           float /*height*/) {}
  // A single left click on the text at `at` (the character under the pointer), before the editor
  // places the caret; Handled leaves the caret and selection as they are (Ctrl+click).
  virtual KeyResult textClicked(Editor&, textbuf::ByteOffset /*at*/, Mod /*mods*/) { return KeyResult::Pass; }
  // Whether an overlay of the extension (the completion list) covers this point: the editor leaves
  // the pointer's clicks and wheel there to it.
  virtual bool overlayAt(float /*x*/, float /*y*/) const { return false; }
  // A click in the gutter outside the fold marker; Handled keeps the editor from selecting the line.
  virtual KeyResult gutterClicked(Editor&, int64_t /*line*/) { return KeyResult::Pass; }
  // After the text, scroll bars included: overlays such as the completion list and hover cards.
  virtual void endPaint(Editor&, ImDrawList*) {}
};

}  // namespace ui::editor

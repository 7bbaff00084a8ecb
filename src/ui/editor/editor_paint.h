// What the editor's painting steps share: the facts of one frame (geometry, the caret's line, the
// word and brackets to mark, whether matches show, the caret's blink) and of one screen row (its
// line, byte range, inline gaps and cell positions). Private to the editor view's painting
// (editor_draw.cpp, editor_paint_row.cpp); UI thread.
#pragma once
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/editor/editor.h"
#include "ui/editor/inline_gaps.h"

namespace ui::editor {

inline constexpr float kScrollbarW = 12;
inline constexpr float kTextPad = 6;  // between the gutter and the first column
// How long the caret blinks after the last input.
inline constexpr double kBlinkSeconds = 10.0;

struct Editor::PaintFrame {
  ImDrawList* dl = nullptr;
  ImFont* font = nullptr;
  float x0 = 0, y0 = 0, width = 0, height = 0;
  float textLeft = 0, textRight = 0, bottom = 0;  // the text area; bottom is also the gutter's
  float glyphPad = 0;                             // from a row's top to its glyphs' top
  int tab = 4;
  textbuf::LineIndex caretLine;
  bool gutterHovered = false;  // fold markers show for every foldable line while hovered
  std::string word;            // the word under an empty selection's caret, marked where it occurs
  std::optional<std::pair<textbuf::ByteOffset, textbuf::ByteOffset>> brackets;
  bool showMatches = false;
  bool selectionIsCurrentMatch = false;
  bool composing = false;  // an IME pre-edit is drawn at the caret
  bool caretOn = false;    // the caret is lit in this frame of its blink
};

struct Editor::PaintRow {
  int64_t line = 0;
  textbuf::ByteOffset lineStart;
  std::string_view text;      // the whole line without "\n"
  size_t sub = 0;             // row inside the line
  size_t begin = 0, end = 0;  // bytes of the line shown on this row
  bool lastRow = true;
  std::string_view rowText;
  std::vector<InlineGap> gaps;  // row-relative inline gaps
  float top = 0, bottom = 0, baseY = 0;
  float left = 0;  // the x of the row's first cell (scrolled)
  int tab = 4;
  float charW = 7;
  bool isCaretLine = false;
  std::optional<size_t> folded;  // the fold whose header this line is

  // The x of a byte of the line on this row: before any inline gap standing at that byte.
  float cellX(size_t byteInLine) const {
    const size_t b = std::clamp(byteInLine, begin, end) - begin;
    return left + static_cast<float>(cellOf(rowText, b, tab, gaps, GapSide::Before)) * charW;
  }
};

}  // namespace ui::editor

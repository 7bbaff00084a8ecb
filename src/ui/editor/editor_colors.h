// The editor's palette: every colour the code editor view paints, in ImGui's packed RGBA layout
// (IM_COL32). A dark and a light default; the code-colour themes by token kind replace these later.
// Plain data; UI thread. Set on an Editor by the app when the theme changes.
#pragma once
#include <cstdint>

namespace ui::editor {

struct EditorColors {
  uint32_t background;
  uint32_t text;
  uint32_t gutterBackground;
  uint32_t lineNumber;
  uint32_t lineNumberActive;
  uint32_t currentLine;
  uint32_t selection;
  uint32_t selectionUnfocused;
  uint32_t caret;
  uint32_t wrapGuide;
  uint32_t indentGuide;
  uint32_t indentGuideActive;
  uint32_t whitespace;  // marks for blanks inside the selection
  uint32_t findMatch;
  uint32_t findMatchCurrent;
  uint32_t findMatchCurrentBorder;
  uint32_t wordOccurrence;
  uint32_t bracketMatch;
  uint32_t foldMarker;
  uint32_t foldedBadge;
  uint32_t foldedBadgeText;
  uint32_t invalidByte;  // invalid UTF-8 bytes and control characters
  uint32_t imeUnderline;
  uint32_t scrollbarThumb;
  uint32_t scrollbarThumbActive;
  uint32_t panelBackground;  // the find bar
  uint32_t panelBorder;
  uint32_t panelText;
  uint32_t panelTextMuted;
  uint32_t inputBackground;
  uint32_t toggleOn;  // a switched-on option button of the find bar
  uint32_t error;     // an invalid regular expression
};

EditorColors darkEditorColors();
EditorColors lightEditorColors();

}  // namespace ui::editor

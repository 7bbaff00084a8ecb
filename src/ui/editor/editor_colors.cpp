/*
 * Builds the editor view's two default palettes as plain EditorColors values, each colour packed
 * by IM_COL32 from red, green, blue and alpha bytes. Each function fills a fresh struct field by
 * field and returns it by value, so callers get an independent copy with no shared state. The
 * alpha byte matters: opaque entries paint surfaces, low-alpha ones blend as tints over what is
 * already drawn.
 */
#include "ui/editor/editor_colors.h"

#include <imgui.h>

namespace ui::editor {

// Surfaces are opaque dark greys, while the row tints, guides and scroll thumbs are white with
// small alpha so they lighten whatever lies beneath.
EditorColors darkEditorColors() {
  // Value-initialisation zeroes every field, so any field not assigned below would stay 0, which
  // IM_COL32 reads as fully transparent.
  EditorColors c{};
  c.background = IM_COL32(30, 31, 34, 255);
  c.text = IM_COL32(212, 214, 218, 255);
  c.gutterBackground = IM_COL32(30, 31, 34, 255);
  c.lineNumber = IM_COL32(98, 102, 110, 255);
  c.lineNumberActive = IM_COL32(200, 204, 212, 255);
  // An alpha of 10 out of 255 gives only a faint lift over the background on the caret's row.
  c.currentLine = IM_COL32(255, 255, 255, 10);
  c.selection = IM_COL32(38, 79, 120, 255);
  c.selectionUnfocused = IM_COL32(58, 64, 74, 255);
  c.caret = IM_COL32(232, 234, 238, 255);
  c.wrapGuide = IM_COL32(255, 255, 255, 18);
  c.indentGuide = IM_COL32(255, 255, 255, 0x14);
  c.indentGuideActive = IM_COL32(255, 255, 255, 0x33);
  c.whitespace = IM_COL32(255, 255, 255, 0x24);
  c.findMatch = IM_COL32(190, 140, 40, 70);
  // Equal to findMatch, so the current match stands out only through findMatchCurrentBorder.
  c.findMatchCurrent = IM_COL32(190, 140, 40, 70);
  c.findMatchCurrentBorder = IM_COL32(250, 190, 80, 255);
  c.wordOccurrence = IM_COL32(120, 140, 170, 60);
  c.bracketMatch = IM_COL32(140, 160, 190, 90);
  c.foldMarker = IM_COL32(140, 145, 155, 255);
  c.foldedBadge = IM_COL32(70, 75, 85, 255);
  c.foldedBadgeText = IM_COL32(200, 204, 212, 255);
  c.invalidByte = IM_COL32(240, 100, 90, 255);
  c.imeUnderline = IM_COL32(232, 234, 238, 255);
  c.scrollbarThumb = IM_COL32(255, 255, 255, 40);
  c.scrollbarThumbActive = IM_COL32(255, 255, 255, 80);
  c.panelBackground = IM_COL32(43, 45, 50, 255);
  c.panelBorder = IM_COL32(64, 67, 74, 255);
  c.panelText = IM_COL32(212, 214, 218, 255);
  c.panelTextMuted = IM_COL32(140, 145, 155, 255);
  c.inputBackground = IM_COL32(30, 31, 34, 255);
  c.toggleOn = IM_COL32(53, 116, 240, 200);
  c.error = IM_COL32(240, 100, 90, 255);
  return c;
}

// Mirrors the dark palette, but its overlays are black with small alpha, so they darken the white
// surfaces instead.
EditorColors lightEditorColors() {
  EditorColors c{};
  c.background = IM_COL32(255, 255, 255, 255);
  c.text = IM_COL32(36, 41, 47, 255);
  c.gutterBackground = IM_COL32(255, 255, 255, 255);
  c.lineNumber = IM_COL32(160, 165, 172, 255);
  c.lineNumberActive = IM_COL32(36, 41, 47, 255);
  c.currentLine = IM_COL32(0, 0, 0, 10);
  c.selection = IM_COL32(173, 214, 255, 255);
  c.selectionUnfocused = IM_COL32(225, 228, 232, 255);
  c.caret = IM_COL32(20, 24, 28, 255);
  c.wrapGuide = IM_COL32(0, 0, 0, 20);
  c.indentGuide = IM_COL32(0, 0, 0, 0x14);
  c.indentGuideActive = IM_COL32(0, 0, 0, 0x2E);
  c.whitespace = IM_COL32(0, 0, 0, 0x1F);
  c.findMatch = IM_COL32(250, 200, 80, 90);
  // As in the dark palette, this matches findMatch, leaving the border to mark the current match.
  c.findMatchCurrent = IM_COL32(250, 200, 80, 90);
  c.findMatchCurrentBorder = IM_COL32(210, 130, 20, 255);
  c.wordOccurrence = IM_COL32(90, 120, 170, 45);
  c.bracketMatch = IM_COL32(90, 120, 170, 70);
  c.foldMarker = IM_COL32(120, 125, 135, 255);
  c.foldedBadge = IM_COL32(225, 228, 232, 255);
  c.foldedBadgeText = IM_COL32(80, 86, 96, 255);
  c.invalidByte = IM_COL32(200, 50, 40, 255);
  c.imeUnderline = IM_COL32(20, 24, 28, 255);
  c.scrollbarThumb = IM_COL32(0, 0, 0, 40);
  c.scrollbarThumbActive = IM_COL32(0, 0, 0, 80);
  c.panelBackground = IM_COL32(246, 247, 249, 255);
  c.panelBorder = IM_COL32(208, 212, 218, 255);
  c.panelText = IM_COL32(36, 41, 47, 255);
  c.panelTextMuted = IM_COL32(110, 118, 128, 255);
  c.inputBackground = IM_COL32(255, 255, 255, 255);
  // Same value as in the dark palette, so a switched-on find-bar option looks alike in both
  // themes.
  c.toggleOn = IM_COL32(53, 116, 240, 200);
  c.error = IM_COL32(200, 50, 40, 255);
  return c;
}

}  // namespace ui::editor

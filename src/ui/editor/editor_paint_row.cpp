// The painting steps of one screen row of the editor view: highlight spans (find matches, word
// occurrences, the selection, the current match, brackets), indent guides and blank marks, the
// glyphs, the folded badge, the caret with the IME pre-edit, and the gutter (line number and fold
// marker). Each step draws only; clicks are handled with the input (editor_input.cpp). UI thread.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/editor/editor.h"
#include "ui/editor/editor_paint.h"
#include "ui/editor/folding.h"
#include "ui/editor/snapshot_lines.h"
#include "ui/editor/text_input.h"
#include "ui/editor/text_metrics.h"
#include "ui/editor/words.h"
#include "ui/fonts.h"
#include "ui/probe.h"
#include "util/utf8.h"

namespace ui::editor {

using textbuf::ByteOffset;

namespace {

void recordItem(std::string_view id, std::string_view role, std::string_view text, ImVec2 a, ImVec2 b, uint32_t fg = 0,
                uint32_t bg = 0) {
  probe::record(id, role, text, {a.x, a.y, b.x - a.x, b.y - a.y}, fg, bg);
}

}  // namespace

// ---- Highlight spans ---------------------------------------------------------------------------------

// Fills the cells of bytes [b, e) of the line where they fall on this row; PastEol::Yes widens a span
// that runs past the line's end by half a cell on its last row.
void Editor::paintSpan(const PaintFrame& f, const PaintRow& r, size_t b, size_t e, uint32_t color, PastEol pastEol) {
  if (e < r.begin || b > r.end) return;
  const float xa = r.cellX(std::max(b, r.begin));
  float xb = r.cellX(std::min(e, r.end));
  if (pastEol == PastEol::Yes && r.lastRow) xb += charW_ * 0.5f;
  if (xb > xa) f.dl->AddRectFilled(ImVec2(xa, r.top), ImVec2(xb, r.bottom), color);
}

// The find matches on this row but the current one, which is returned to be painted over the
// selection.
std::optional<std::pair<size_t, size_t>> Editor::paintFindMatches(const PaintFrame& f, const PaintRow& r) {
  std::optional<std::pair<size_t, size_t>> current;
  if (!f.showMatches) return current;
  const auto lineBegin = static_cast<size_t>(r.lineStart.value);
  auto it = std::lower_bound(matches_.begin(), matches_.end(), lineBegin,
                             [](const Match& mm, size_t at) { return mm.end < at; });
  for (; it != matches_.end() && it->begin <= lineBegin + r.end; ++it) {
    const size_t b = it->begin > lineBegin ? it->begin - lineBegin : 0;
    const size_t e = std::min(it->end - lineBegin, r.text.size());
    if (currentMatch_ >= 0 && it - matches_.begin() == currentMatch_) {
      current = {b, e};
    } else {
      paintSpan(f, r, b, e, colors_.findMatch, PastEol::No);
    }
  }
  return current;
}

// Other occurrences of the word under the caret.
void Editor::paintWordOccurrences(const PaintFrame& f, const PaintRow& r) {
  if (f.word.empty()) return;
  const std::string_view text = r.text;
  for (size_t at = text.find(f.word, r.begin); at != std::string_view::npos && at < r.end;
       at = text.find(f.word, at + 1)) {
    if (isWholeWord(text, at, at + f.word.size()))
      paintSpan(f, r, at, at + f.word.size(), colors_.wordOccurrence, PastEol::No);
  }
}

// The selection; one that is the current match shows as the match alone, so the text over it keeps
// the contrast of a single fill.
void Editor::paintSelection(const PaintFrame& f, const PaintRow& r) {
  if (sel_.empty() || f.selectionIsCurrentMatch) return;
  const ByteOffset ls = r.lineStart;
  const ByteOffset lineEnd = ls + static_cast<int64_t>(r.text.size());
  if (sel_.start() > lineEnd || sel_.end() < ls) return;
  const ByteOffset s = std::max(sel_.start(), ls);
  const ByteOffset e = std::min(sel_.end(), lineEnd);
  const PastEol eol = sel_.end() > lineEnd ? PastEol::Yes : PastEol::No;
  paintSpan(f, r, static_cast<size_t>(s - ls), static_cast<size_t>(e - ls),
            focused_ ? colors_.selection : colors_.selectionUnfocused, eol);
}

// The current match: the match fill with an outline in the match colour.
void Editor::paintCurrentMatch(const PaintFrame& f, const PaintRow& r, std::pair<size_t, size_t> span) {
  if (span.second < r.begin || span.first > r.end) return;
  const ImVec2 a(r.cellX(std::max(span.first, r.begin)), r.top), b(r.cellX(std::min(span.second, r.end)), r.bottom);
  f.dl->AddRectFilled(a, b, colors_.findMatchCurrent);
  f.dl->AddRect(a, b, colors_.findMatchCurrentBorder, 0.0f, 0, 1.5f);
  if (probe::recording())
    probe::record({.id = "find-current:" + std::to_string(r.line),
                   .role = "find-match",
                   .text = {},
                   .rect = {a.x, a.y, b.x - a.x, b.y - a.y},
                   .fg = colors_.findMatchCurrentBorder,
                   .bg = colors_.findMatchCurrent,
                   .border = colors_.findMatchCurrentBorder,
                   .state = "current"});
}

// The bracket at the caret and its partner.
void Editor::paintBrackets(const PaintFrame& f, const PaintRow& r) {
  if (!f.brackets) return;
  const ByteOffset ls = r.lineStart;
  for (ByteOffset b : {f.brackets->first, f.brackets->second}) {
    if (b >= ls && b < ls + static_cast<int64_t>(r.text.size())) {
      const auto at = static_cast<size_t>(b - ls);
      paintSpan(f, r, at, at + 1, colors_.bracketMatch, PastEol::No);
    }
  }
}

// ---- Guides and blank marks --------------------------------------------------------------------------

void Editor::paintIndentGuides(ImDrawList* dl, const LineIndents& indents, int64_t line, std::string_view text,
                               float textLeft, float top, float bottom) {
  const int tab = options_.tabWidth;
  // A line with text has its own indentation; only a blank one reads its neighbours.
  const int indent = isBlankLine(text) ? guideIndent(indents, line) : indentCells(text, tab);
  for (int col = 0; col < indent; col += tab) {
    const bool active = col == activeGuide_.column && line >= activeGuide_.first && line <= activeGuide_.last;
    const float x = std::floor(textLeft - scrollX_ + static_cast<float>(col) * charW_) + 0.5f;
    if (x >= textLeft)
      dl->AddLine(ImVec2(x, top), ImVec2(x, bottom), active ? colors_.indentGuideActive : colors_.indentGuide);
  }
}

void Editor::paintBlankMark(ImDrawList* dl, char32_t blank, float x, int cells, float top) {
  const float y = std::floor(top + lineH_ * 0.5f) + 0.5f;
  if (blank != '\t') {
    dl->AddCircleFilled(ImVec2(x + charW_ * 0.5f, y), std::max(1.0f, charW_ * 0.12f), colors_.whitespace, 6);
    return;
  }
  // An arrow across the tab's cells.
  const float tip = x + static_cast<float>(cells) * charW_ - charW_ * 0.3f, head = charW_ * 0.3f;
  dl->AddLine(ImVec2(x + charW_ * 0.3f, y), ImVec2(tip, y), colors_.whitespace);
  dl->AddLine(ImVec2(tip - head, y - head), ImVec2(tip, y), colors_.whitespace);
  dl->AddLine(ImVec2(tip - head, y + head), ImVec2(tip, y), colors_.whitespace);
}

// ---- Glyphs ------------------------------------------------------------------------------------------

// A character centred in its cells.
void Editor::paintChar(const PaintFrame& f, char32_t cp, float x, int cells, float y, uint32_t color) {
  const ImFontGlyph* g = f.font->FindGlyph(static_cast<ImWchar>(cp));
  const float adv = g ? g->AdvanceX : charW_;
  const float gx = x + std::max(0.0f, (static_cast<float>(cells) * charW_ - adv) * 0.5f);
  f.font->RenderChar(f.dl, fontSize_, ImVec2(std::floor(gx), y), color, static_cast<ImWchar>(cp));
}

// Each character in its cells, so wide characters and tabs line up in columns. Tab stops count text
// columns only; inline gaps shift what follows them. Blanks inside the selection show as marks: a dot
// for a space, an arrow for a tab.
Editor::GlyphRun Editor::paintGlyphs(const PaintFrame& f, const PaintRow& r) {
  GlyphRun run;
  const int64_t selFrom = sel_.start().value - r.lineStart.value, selTo = sel_.end().value - r.lineStart.value;
  int col = 0;
  int shift = 0;
  size_t nextGap = 0;
  for (size_t i = 0; i < r.rowText.size();) {
    for (; nextGap < r.gaps.size() && r.gaps[nextGap].byte <= i; ++nextGap) shift += r.gaps[nextGap].cells;
    const util::utf8::Decoded c = util::utf8::decode(r.rowText, i);
    const int w = cellsAt(c, col, r.tab);
    const float x = r.left + static_cast<float>(col + shift) * charW_;
    if (x > f.textRight) break;
    const bool blank = c.valid && (c.cp == ' ' || c.cp == '\t');
    const auto at = static_cast<int64_t>(r.begin + i);
    const bool onScreen = x + static_cast<float>(w) * charW_ >= f.textLeft;
    if (blank && at >= selFrom && at < selTo && onScreen) paintBlankMark(f.dl, c.cp, x, w, r.top);
    if (onScreen && !blank) {
      if (c.cp >= 0x80) run.nonAscii = true;
      if (!c.valid || c.cp < 0x20 || c.cp == 0x7F || c.cp > 0xFFFF) {
        // Invalid bytes, control characters and characters the 16-bit atlas cannot hold get a box.
        const uint32_t boxCol = c.cp > 0xFFFF ? colors_.text : colors_.invalidByte;
        f.dl->AddRect(ImVec2(x + 1.5f, r.baseY + 1), ImVec2(x + w * charW_ - 1.5f, r.baseY + fontSize_ - 1), boxCol,
                      2.0f);
      } else {
        const uint32_t fg = ext_ ? ext_->glyphColor(r.line, r.begin + i, colors_.text) : colors_.text;
        paintChar(f, c.cp, x, w, r.baseY, fg);
      }
    }
    col += w;
    i += c.len;
  }
  for (; nextGap < r.gaps.size(); ++nextGap) shift += r.gaps[nextGap].cells;
  maxCellsSeen_ = std::max(maxCellsSeen_, col + shift);
  run.endCell = col + shift;
  return run;
}

// The folded badge after the header's text, one cell past `endCell`. Its place is kept for the
// next frame's clicks.
void Editor::paintFoldBadge(const PaintFrame& f, const PaintRow& r, int endCell) {
  const float bx = r.left + static_cast<float>(endCell + 1) * charW_;
  const ImVec2 a(bx, r.top + 2), b(bx + charW_ * 3, r.bottom - 2);
  f.dl->AddRectFilled(a, b, colors_.foldedBadge, 3.0f);
  for (int k = 0; k < 3; ++k) {
    f.font->RenderChar(f.dl, fontSize_, ImVec2(bx + charW_ * static_cast<float>(k), r.baseY - 2),
                       colors_.foldedBadgeText, '.');
  }
  foldBadges_.push_back({r.line, a.x, a.y, b.x, b.y});
  if (probe::recording()) recordItem("fold-badge:" + std::to_string(r.line), "button", "...", a, b);
}

// ---- Caret -------------------------------------------------------------------------------------------

// The caret where the selection's head is on this row, with the IME pre-edit in front of it.
void Editor::paintCaret(const PaintFrame& f, const PaintRow& r) {
  const ByteOffset head = sel_.head;
  const ByteOffset rowStart = r.lineStart + static_cast<int64_t>(r.begin);
  const ByteOffset rowEnd = r.lineStart + static_cast<int64_t>(r.end);
  if (head < rowStart || head > rowEnd || (head == rowEnd && !r.lastRow)) return;
  const float cx = std::floor(r.cellX(static_cast<size_t>(head - r.lineStart)));
  const float caretX = f.composing ? paintPreedit(f, r, cx) : cx;
  if (f.caretOn) f.dl->AddRectFilled(ImVec2(caretX, r.top), ImVec2(caretX + 2, r.bottom), colors_.caret);
  recordItem("caret", "caret", "", ImVec2(caretX, r.top), ImVec2(caretX + 2, r.bottom), colors_.caret);
  if (focused_) {
    const ImVec2 wp = ImGui::GetMainViewport()->Pos;
    text_input::setInputRect({caretX - wp.x, r.top - wp.y, 2, lineH_});
  }
}

// The pre-edit text drawn in place at `cx`, underlined; returns the x of the pre-edit's own cursor.
float Editor::paintPreedit(const PaintFrame& f, const PaintRow& r, float cx) {
  const text_input::Composition& comp = text_input::composition();
  const int cells = lineCells(comp.text, r.tab);
  const ImVec2 a(cx, r.top), b(cx + static_cast<float>(cells) * charW_, r.bottom);
  f.dl->AddRectFilled(a, b, colors_.background);
  float caretX = cx;
  int cc = 0;
  int cpIndex = 0;
  for (size_t i = 0; i < comp.text.size();) {
    const util::utf8::Decoded c = util::utf8::decode(comp.text, i);
    if (cpIndex == comp.cursor) caretX = cx + static_cast<float>(cc) * charW_;
    const int w = cellsAt(c, cc, r.tab);
    if (c.valid && c.cp <= 0xFFFF && c.cp >= 0x20) {
      paintChar(f, c.cp, cx + static_cast<float>(cc) * charW_, w, r.baseY, colors_.text);
    }
    cc += w;
    ++cpIndex;
    i += c.len;
  }
  if (cpIndex <= comp.cursor) caretX = b.x;
  f.dl->AddLine(ImVec2(a.x, r.bottom - 2), ImVec2(b.x, r.bottom - 2), colors_.imeUnderline, 1.0f);
  fonts::noteText(comp.text);
  recordItem("ime", "ime", comp.text, a, b, colors_.text);
  return caretX;
}

// ---- Gutter ------------------------------------------------------------------------------------------

// The line number, the extension's marks and the fold marker, on the first row of a line.
void Editor::paintGutter(const PaintFrame& f, const PaintRow& r) {
  f.dl->PushClipRect(ImVec2(f.x0, f.y0), ImVec2(f.x0 + gutterW_, f.bottom), true);
  if (options_.lineNumbers == LineNumbers::On) {
    char num[24];
    const int n = std::snprintf(num, sizeof num, "%lld", static_cast<long long>(r.line + 1));
    const float nx = f.x0 + gutterW_ - charW_ * 2.5f - static_cast<float>(n) * charW_;
    f.dl->AddText(f.font, fontSize_, ImVec2(nx, r.baseY), r.isCaretLine ? colors_.lineNumberActive : colors_.lineNumber,
                  num, num + n);
  }
  if (ext_) ext_->paintGutter(*this, f.dl, r.line, f.x0, r.top, gutterW_, lineH_);
  paintFoldMarker(f, r);
  f.dl->PopClipRect();
}

// A folded header shows a closed marker; while the pointer is over the gutter, every line that can
// fold shows an open one.
void Editor::paintFoldMarker(const PaintFrame& f, const PaintRow& r) {
  const float fx = f.x0 + gutterW_ - charW_ * 1.25f;
  const float fy = r.top + lineH_ * 0.5f;
  const float rad = std::min(charW_ * 0.45f, lineH_ * 0.25f);
  ImDrawList* dl = f.dl;
  if (r.folded) {
    dl->PathLineTo(ImVec2(fx - rad * 0.5f, fy - rad));
    dl->PathLineTo(ImVec2(fx + rad * 0.5f, fy));
    dl->PathLineTo(ImVec2(fx - rad * 0.5f, fy + rad));
    dl->PathStroke(colors_.foldMarker, 0, 1.5f);
    return;
  }
  if (!f.gutterHovered) return;
  SnapshotLines lines(seen_);
  if (!looksFoldable(lines, r.line, r.tab)) return;
  dl->PathLineTo(ImVec2(fx - rad, fy - rad * 0.5f));
  dl->PathLineTo(ImVec2(fx, fy + rad * 0.5f));
  dl->PathLineTo(ImVec2(fx + rad, fy - rad * 0.5f));
  dl->PathStroke(colors_.foldMarker, 0, 1.5f);
}

}  // namespace ui::editor

// The editor view's frame: metrics, input, then painting in named steps: the backgrounds, the facts
// the rows share, the wrap guide, the visible rows (editor_paint_row.cpp paints one row) and the
// scroll bars. Only the rows inside the viewport are read from the buffer and laid out; nothing per
// frame is proportional to the file's size.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/editor/editor.h"
#include "ui/editor/editor_paint.h"
#include "ui/editor/indent_guides.h"
#include "ui/editor/snapshot_lines.h"
#include "ui/editor/text_input.h"
#include "ui/editor/words.h"
#include "ui/editor/wrap.h"
#include "ui/fonts.h"
#include "ui/loop.h"
#include "ui/probe.h"

namespace ui::editor {

using textbuf::ByteOffset;
using textbuf::LineIndex;

namespace {

int digitsOf(int64_t n) {
  int d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

}  // namespace

// ---- The frame ---------------------------------------------------------------------------------------

void Editor::draw(std::string_view id, float width, float height) {
  ImGui::PushID(id.data(), id.data() + id.size());
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImVec2 size(width > 0 ? width : std::max(avail.x, 1.0f), height > 0 ? height : std::max(avail.y, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, colors_.background);
  const bool visible = ImGui::BeginChild("##editor", size, false,
                                         ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                             ImGuiWindowFlags_NoNav);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  if (visible) {
    if (wantFocus_) {
      ImGui::SetWindowFocus();
      wantFocus_ = false;
    }
    followOutsideEdits();
    ImFont* font = fontOverride_ ? fontOverride_ : fonts::font(FontKind::Mono, options_.fontSize);
    if (!font) font = ImGui::GetFont();
    ImGui::PushFont(font);
    updateMetrics(size.x, size.y);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    handleInput(origin.x, origin.y, size.x, size.y);

    const double now = ImGui::GetTime();
    if (lastActivity_ < 0) lastActivity_ = now;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    paint(dl, origin.x, origin.y, size.x, size.y);
    paintScrollbars(dl, origin.x, origin.y, size.x, size.y);
    if (ext_) ext_->endPaint(*this, dl);
    ImGui::PopFont();
    if (findBar_ != FindBar::Closed) drawFindBar(origin.x + gutterW_, origin.y, size.x - gutterW_);
    keepCaretBlinking(now);
  }
  ImGui::EndChild();
  ImGui::PopID();
}

// Edits made by others since the last frame: move the selection along, then the layout.
void Editor::followOutsideEdits() {
  if (buffer_.version() == seen_.version()) return;
  const textbuf::Version from = seen_.version();
  auto map = [&](ByteOffset o) {
    const auto m = buffer_.mapOffset(o, from, textbuf::Bias::After);
    return m.ok() ? m.offset : std::min(o, ByteOffset{buffer_.size()});
  };
  sel_ = {map(sel_.anchor), map(sel_.head)};
  syncToBuffer();
  sel_ = {seen_.snapToCharStart(sel_.anchor), seen_.snapToCharStart(sel_.head)};
}

// The current font's cell and line sizes, the gutter's width and the text area's size.
void Editor::updateMetrics(float width, float height) {
  const ImFont* font = ImGui::GetFont();
  fontSize_ = font->FontSize;
  const ImFontGlyph* m = font->FindGlyph('M');
  charW_ = m ? m->AdvanceX : fontSize_ * 0.6f;
  lineH_ = std::round(fontSize_ * options_.lineHeight);
  const float digits = static_cast<float>(std::max(3, digitsOf(seen_.lineCount())));
  gutterW_ = options_.lineNumbers == LineNumbers::On ? (digits + 3.5f) * charW_ : charW_ * 2.5f;
  const bool hbar = options_.softWrap == SoftWrap::Off &&
                    static_cast<float>(maxCellsSeen_ + 2) * charW_ > width - gutterW_ - kTextPad - kScrollbarW;
  viewW_ = std::max(0.0f, width - gutterW_ - kTextPad - kScrollbarW);
  viewH_ = std::max(0.0f, height - (hbar ? kScrollbarW : 0));
  if (wrapCols() != rowsWrapCols_ || options_.tabWidth != rowsTabWidth_) rebuildRows();
}

// The caret blinks: ask for a frame when it next changes, while the editor has the focus. After
// kBlinkSeconds without input it stays lit, so an idle window draws nothing.
void Editor::keepCaretBlinking(double now) {
  if (!focused_ || blinkTimer_ != 0 || now - lastActivity_ >= kBlinkSeconds) return;
  blinkTimer_ = ui::after(std::chrono::milliseconds(500), [this] {
    blinkTimer_ = 0;
    ui::requestFrame();
  });
}

// ---- Painting ----------------------------------------------------------------------------------------

void Editor::paint(ImDrawList* dl, float x0, float y0, float width, float height) {
  paintBackgrounds(dl, x0, y0, width, height);
  if (ext_) ext_->beginPaint(*this);
  const PaintFrame f = paintFrame(dl, x0, y0, width);
  updateActiveGuide(f.caretLine);
  foldBadges_.clear();
  dl->PushClipRect(ImVec2(x0, y0), ImVec2(f.textRight, f.bottom), true);
  paintWrapGuide(f);
  paintRows(f);
  dl->PopClipRect();
}

void Editor::paintBackgrounds(ImDrawList* dl, float x0, float y0, float width, float height) {
  dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + width, y0 + height), colors_.background);
  dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + gutterW_, y0 + height), colors_.gutterBackground);
}

Editor::PaintFrame Editor::paintFrame(ImDrawList* dl, float x0, float y0, float width) {
  const ImGuiIO& io = ImGui::GetIO();
  PaintFrame f;
  f.dl = dl;
  f.font = ImGui::GetFont();
  f.x0 = x0;
  f.y0 = y0;
  f.width = width;
  f.textLeft = x0 + gutterW_ + kTextPad;
  f.textRight = x0 + width - kScrollbarW;
  f.bottom = y0 + viewH_;
  f.glyphPad = std::floor((lineH_ - fontSize_) * 0.5f);
  f.tab = options_.tabWidth;
  f.gutterHovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && io.MousePos.x >= x0 &&
                    io.MousePos.x < x0 + gutterW_ && io.MousePos.y >= y0 && io.MousePos.y < f.bottom;
  f.caretLine = seen_.lineOf(sel_.head);
  if (sel_.empty()) {
    const std::string text = seen_.lineText(f.caretLine);
    if (auto w = findWordAt(text, static_cast<size_t>(sel_.head - seen_.lineStart(f.caretLine)))) {
      f.word = text.substr(w->begin, w->end - w->begin);
    }
  }
  f.brackets = bracketPair();
  refreshMatchesWhenDue();
  f.showMatches = findBar_ != FindBar::Closed && !matches_.empty();
  f.selectionIsCurrentMatch =
      f.showMatches && currentMatch_ >= 0 && currentMatch_ < static_cast<int>(matches_.size()) &&
      static_cast<int64_t>(matches_[static_cast<size_t>(currentMatch_)].begin) == sel_.start().value &&
      static_cast<int64_t>(matches_[static_cast<size_t>(currentMatch_)].end) == sel_.end().value;
  f.composing = focused_ && !text_input::composition().text.empty();
  const double t = ImGui::GetTime() - lastActivity_;
  f.caretOn = focused_ && (t < 0.5 || t >= kBlinkSeconds || std::fmod(t, 1.0) < 0.5);
  return f;
}

// Searching a large text again on every keystroke would stall typing: the matches follow the edits
// meanwhile and the search runs once typing pauses.
void Editor::refreshMatchesWhenDue() {
  if (findBar_ == FindBar::Closed || (!matchesDirty_ && matchesVersion_ == buffer_.version())) return;
  if (seen_.size() < (4 << 20) || ImGui::GetTime() - lastActivity_ > 0.3) {
    refreshMatches();
  } else if (findTimer_ == 0) {
    findTimer_ = ui::after(std::chrono::milliseconds(350), [this] {
      findTimer_ = 0;
      ui::requestFrame();
    });
  }
}

// The caret's block guide, found again only when the text, the caret's line or the tab width change.
void Editor::updateActiveGuide(LineIndex caretLine) {
  const GuideKey key{seen_.version(), caretLine.value, options_.tabWidth};
  if (key == guideKey_) return;
  SnapshotLines lines(seen_);
  activeGuide_ = activeGuide(lines, caretLine.value, options_.tabWidth);
  guideKey_ = key;
}

void Editor::paintWrapGuide(const PaintFrame& f) {
  if (options_.wrapGuide <= 0 || options_.softWrap != SoftWrap::Off) return;
  const float gx = std::round(f.textLeft + static_cast<float>(options_.wrapGuide) * charW_ - scrollX_);
  if (gx > f.textLeft) f.dl->AddLine(ImVec2(gx, f.y0), ImVec2(gx, f.bottom), colors_.wrapGuide);
}

// Every screen row from the first visible one down to the text area's bottom, line by line.
void Editor::paintRows(const PaintFrame& f) {
  const int64_t total = rows_.totalRows();
  int64_t row = std::max<int64_t>(static_cast<int64_t>(std::floor(scrollY_ / lineH_)), 0);
  float y = f.y0 + static_cast<float>(row) * lineH_ - scrollY_;
  // Blank lines on screen take their guides from their neighbours: each line is read once a frame.
  const SnapshotLines guideLines(seen_);
  const LineIndents guideIndents(guideLines, f.tab);
  std::string text;
  while (row < total && y < f.bottom) {
    const RowPos pos = rows_.lineOfRow(row);
    const int64_t line = pos.line;
    text = seen_.lineText(LineIndex{line});
    const std::vector<InlineGap> gaps = lineGaps(line);
    const std::vector<uint32_t> starts =
        rowsWrapCols_ > 0 ? wrapLine(text, f.tab, rowsWrapCols_, gaps) : std::vector<uint32_t>{0};
    PaintRow r;
    r.line = line;
    r.lineStart = seen_.lineStart(LineIndex{line});
    r.text = text;
    r.left = f.textLeft - scrollX_;
    r.tab = f.tab;
    r.charW = charW_;
    r.isCaretLine = line == f.caretLine.value;
    r.folded = foldAtHeader(line);
    bool nonAscii = false;
    for (size_t sub = pos.sub; sub < starts.size() && y < f.bottom; ++sub, ++row, y += lineH_) {
      r.sub = sub;
      r.begin = starts[sub];
      r.end = sub + 1 < starts.size() ? starts[sub + 1] : text.size();
      r.rowText = std::string_view(text).substr(r.begin, r.end - r.begin);
      r.lastRow = sub + 1 == starts.size();
      r.top = y;
      r.bottom = y + lineH_;
      r.baseY = y + f.glyphPad;
      r.gaps = gaps.empty() ? std::vector<InlineGap>{} : rowGaps(gaps, r.begin, r.end, r.lastRow);
      if (paintRow(f, r, guideIndents)) nonAscii = true;
    }
    if (nonAscii) fonts::noteText(text);
  }
}

// One screen row, back to front: the current line, the extension's backgrounds, find matches, word
// occurrences, the selection, the current match, brackets, indent guides, the glyphs, the folded
// badge, the extension's marks, the caret, the gutter. True when the row drew characters beyond ASCII
// (the fonts note them for the atlas).
bool Editor::paintRow(const PaintFrame& f, const PaintRow& r, const LineIndents& guideIndents) {
  if (r.isCaretLine && sel_.empty()) {
    f.dl->AddRectFilled(ImVec2(f.x0 + gutterW_, r.top), ImVec2(f.textRight, r.bottom), colors_.currentLine);
  }
  RowGeometry geo;
  if (ext_) {
    geo = {r.line,
           r.lineStart,
           r.text,
           r.begin,
           r.end,
           r.lastRow,
           r.top,
           r.bottom,
           f.textLeft,
           f.textRight,
           [&r](size_t byteInLine) { return r.cellX(byteInLine); }};
    ext_->paintRowUnder(*this, f.dl, geo);
  }
  const auto current = paintFindMatches(f, r);
  paintWordOccurrences(f, r);
  paintSelection(f, r);
  if (current) paintCurrentMatch(f, r, *current);
  paintBrackets(f, r);
  if (r.sub == 0) paintIndentGuides(f.dl, guideIndents, r.line, r.text, f.textLeft, r.top, r.bottom);
  const GlyphRun glyphs = paintGlyphs(f, r);
  if (r.folded && r.lastRow) paintFoldBadge(f, r, glyphs.endCell);
  if (ext_) ext_->paintRowOver(*this, f.dl, geo);
  paintCaret(f, r);
  if (r.sub == 0) paintGutter(f, r);
  if (probe::recording()) {
    probe::record("line:" + std::to_string(r.line) + ":" + std::to_string(r.sub), "editor-row", std::string(r.rowText),
                  {f.textLeft, r.top, f.textRight - f.textLeft, r.bottom - r.top});
  }
  return glyphs.nonAscii;
}

// ---- Scroll bars -------------------------------------------------------------------------------------

void Editor::paintScrollbars(ImDrawList* dl, float x0, float y0, float width, float height) {
  const float contentH = contentHeight();
  const float barX = x0 + width - kScrollbarW;
  if (contentH > viewH_ + 0.5f) {
    const float trackH = viewH_;
    const float thumbH = std::max(24.0f, trackH * viewH_ / contentH);
    const float range = std::max(1.0f, contentH - viewH_);
    const float thumbY = y0 + (trackH - thumbH) * std::clamp(scrollY_ / range, 0.0f, 1.0f);
    const ImVec2 a(barX + 3, thumbY + 2), b(x0 + width - 3, thumbY + thumbH - 2);
    dl->AddRectFilled(a, b, drag_ == Drag::VScroll ? colors_.scrollbarThumbActive : colors_.scrollbarThumb, 3.0f);
    probe::record("vscroll", "scrollbar", "", {a.x, a.y, b.x - a.x, b.y - a.y});
  }
  const float contentW = static_cast<float>(maxCellsSeen_ + 2) * charW_;
  if (options_.softWrap == SoftWrap::Off && contentW > viewW_ + 0.5f) {
    const float hx0 = x0 + gutterW_;
    const float trackW = width - gutterW_ - kScrollbarW;
    const float thumbW = std::max(24.0f, trackW * viewW_ / contentW);
    const float rangeX = std::max(1.0f, contentW - viewW_);
    const float thumbX = hx0 + (trackW - thumbW) * std::clamp(scrollX_ / rangeX, 0.0f, 1.0f);
    const float barY = y0 + height - kScrollbarW;
    dl->AddRectFilled(ImVec2(thumbX + 2, barY + 3), ImVec2(thumbX + thumbW - 2, y0 + height - 3),
                      drag_ == Drag::HScroll ? colors_.scrollbarThumbActive : colors_.scrollbarThumb, 3.0f);
  }
}

}  // namespace ui::editor

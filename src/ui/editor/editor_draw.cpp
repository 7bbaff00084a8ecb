// The editor view's frame: metrics, input dispatch, painting of the visible rows, the gutter, the
// caret and the scroll bars. Only the rows inside the viewport are read from the buffer and laid out.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/editor/editor.h"
#include "ui/editor/indent_guides.h"
#include "ui/editor/inline_gaps.h"
#include "ui/editor/snapshot_lines.h"
#include "ui/editor/text_input.h"
#include "ui/editor/text_metrics.h"
#include "ui/editor/words.h"
#include "ui/editor/wrap.h"
#include "ui/fonts.h"
#include "ui/loop.h"
#include "ui/probe.h"

namespace ui::editor {

namespace {
// How long the caret blinks after the last input.
constexpr double kBlinkSeconds = 10.0;
}  // namespace

using textbuf::ByteOffset;
using textbuf::LineIndex;

namespace {

constexpr float kScrollbarW = 12;
constexpr float kTextPad = 6;  // between the gutter and the first column

int digitsOf(int64_t n) {
  int d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

void recordItem(std::string_view id, std::string_view role, std::string_view text, ImVec2 a, ImVec2 b, uint32_t fg = 0,
                uint32_t bg = 0) {
  probe::record(id, role, text, {a.x, a.y, b.x - a.x, b.y - a.y}, fg, bg);
}

}  // namespace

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
    // Edits made by others since the last frame: move the selection along, then the layout.
    if (buffer_.version() != seen_.version()) {
      const textbuf::Version from = seen_.version();
      auto map = [&](ByteOffset o) {
        const auto m = buffer_.mapOffset(o, from, textbuf::Bias::After);
        return m.ok() ? m.offset : std::min(o, ByteOffset{buffer_.size()});
      };
      sel_ = {map(sel_.anchor), map(sel_.head)};
      syncToBuffer();
      sel_ = {seen_.snapToCharStart(sel_.anchor), seen_.snapToCharStart(sel_.head)};
    }

    ImFont* font = fontOverride_ ? fontOverride_ : fonts::font(FontKind::Mono, options_.fontSize);
    if (!font) font = ImGui::GetFont();
    ImGui::PushFont(font);
    fontSize_ = font->FontSize;
    const ImFontGlyph* m = font->FindGlyph('M');
    charW_ = m ? m->AdvanceX : fontSize_ * 0.6f;
    lineH_ = std::round(fontSize_ * options_.lineHeight);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float digits = static_cast<float>(std::max(3, digitsOf(seen_.lineCount())));
    gutterW_ = options_.lineNumbers == LineNumbers::On ? (digits + 3.5f) * charW_ : charW_ * 2.5f;
    const float textLeft = origin.x + gutterW_ + kTextPad;
    const bool hbar = options_.softWrap == SoftWrap::Off &&
                      static_cast<float>(maxCellsSeen_ + 2) * charW_ > size.x - gutterW_ - kTextPad - kScrollbarW;
    viewW_ = std::max(0.0f, size.x - gutterW_ - kTextPad - kScrollbarW);
    viewH_ = std::max(0.0f, size.y - (hbar ? kScrollbarW : 0));
    if (wrapCols() != rowsWrapCols_ || options_.tabWidth != rowsTabWidth_) rebuildRows();

    // Input. Keys and text go to the editor only while its own window has the focus (not the bar).
    // ImGui's keyboard navigation answers Escape in a child window by focusing the parent; the
    // editor keeps the focus and handles Escape itself.
    const bool wasFocused = focused_;
    focused_ = ImGui::IsWindowFocused();
    if (!focused_ && wasFocused && ImGui::IsKeyPressed(SDL_SCANCODE_ESCAPE, false) &&
        !ImGui::IsAnyItemActive()) {
      ImGui::SetWindowFocus();
      focused_ = true;
    }
    if (findBar_ == FindBar::Closed) findFieldPending_ = false;
    const bool tapped = text_input::tapped();
    // While the find field is about to take the keyboard, the keys are its own (they wait for it).
    if (focused_ && !findFieldPending_) {
      if (tapped) {
        handleTappedInput();
      } else {
        handleKeys();
        handleTextInput();
      }
    } else if (tapped && !ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows)) {
      text_input::clearComposition();
    }
    ImGui::SetCursorScreenPos(ImVec2(origin.x + gutterW_, origin.y));
    ImGui::InvisibleButton("##text", ImVec2(std::max(1.0f, viewW_ + kTextPad), std::max(1.0f, viewH_)));
    handleMouse(textLeft, origin.y);
    handleScrollbars(origin.x, origin.y, size.x, size.y);
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
        !(ext_ && ext_->overlayAt(ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y))) {
      const ImGuiIO& io = ImGui::GetIO();
      if (io.KeyShift && io.MouseWheelH == 0 && io.MouseWheel != 0) {
        setScrollX(scrollX_ - io.MouseWheel * charW_ * 6);
      } else {
        if (io.MouseWheel != 0) setScrollY(scrollY_ - io.MouseWheel * lineH_ * 3);
        if (io.MouseWheelH != 0) setScrollX(scrollX_ - io.MouseWheelH * charW_ * 6);
      }
    }
    if (scrollToCaret_) {
      ensureCaretVisible();
      scrollToCaret_ = false;
    }
    clampScroll();

    const double now = ImGui::GetTime();
    if (lastActivity_ < 0) lastActivity_ = now;
    paint(ImGui::GetWindowDrawList(), origin.x, origin.y, size.x, size.y);
    paintScrollbars(ImGui::GetWindowDrawList(), origin.x, origin.y, size.x, size.y);
    if (ext_) ext_->endPaint(*this, ImGui::GetWindowDrawList());
    ImGui::PopFont();
    if (findBar_ != FindBar::Closed) drawFindBar(origin.x + gutterW_, origin.y, size.x - gutterW_);

    // The caret blinks: ask for a frame when it next changes, while the editor has the focus. After
    // kBlinkSeconds without input it stays lit, so an idle window draws nothing.
    if (focused_ && blinkTimer_ == 0 && now - lastActivity_ < kBlinkSeconds) {
      blinkTimer_ = ui::after(std::chrono::milliseconds(500), [this] {
        blinkTimer_ = 0;
        ui::requestFrame();
      });
    }
  }
  ImGui::EndChild();
  ImGui::PopID();
}

void Editor::paint(ImDrawList* dl, float x0, float y0, float width, float height) {
  const ImGuiIO& io = ImGui::GetIO();
  ImFont* font = ImGui::GetFont();
  const float textLeft = x0 + gutterW_ + kTextPad;
  const float textRight = x0 + width - kScrollbarW;
  const float bottom = y0 + viewH_;
  const int tab = options_.tabWidth;
  dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + width, y0 + height), colors_.background);
  dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + gutterW_, y0 + height), colors_.gutterBackground);
  if (ext_) ext_->beginPaint(*this);

  const int64_t total = rows_.totalRows();
  const int64_t firstRow = static_cast<int64_t>(std::floor(scrollY_ / lineH_));
  const float glyphPad = std::floor((lineH_ - fontSize_) * 0.5f);
  const bool gutterHovered =
      ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && io.MousePos.x >= x0 && io.MousePos.x < x0 + gutterW_ &&
      io.MousePos.y >= y0 && io.MousePos.y < bottom;
  const LineIndex caretLine = seen_.lineOf(sel_.head);
  const bool clickInGutter = gutterHovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);

  // The word under the caret, for marking its other occurrences on screen.
  std::string word;
  if (sel_.empty()) {
    const std::string text = seen_.lineText(caretLine);
    if (auto w = findWordAt(text, static_cast<size_t>(sel_.head - seen_.lineStart(caretLine)))) {
      word = text.substr(w->begin, w->end - w->begin);
    }
  }
  const auto brackets = bracketPair();
  if (findBar_ != FindBar::Closed && (matchesDirty_ || matchesVersion_ != buffer_.version())) {
    // Searching a large text again on every keystroke would stall typing: the matches follow the
    // edits meanwhile and the search runs once typing pauses.
    if (seen_.size() < (4 << 20) || ImGui::GetTime() - lastActivity_ > 0.3) {
      refreshMatches();
    } else if (findTimer_ == 0) {
      findTimer_ = ui::after(std::chrono::milliseconds(350), [this] {
        findTimer_ = 0;
        ui::requestFrame();
      });
    }
  }
  const bool showMatches = findBar_ != FindBar::Closed && !matches_.empty();
  const bool selectionIsCurrentMatch =
      showMatches && currentMatch_ >= 0 && currentMatch_ < static_cast<int>(matches_.size()) &&
      static_cast<int64_t>(matches_[static_cast<size_t>(currentMatch_)].begin) == sel_.start().value &&
      static_cast<int64_t>(matches_[static_cast<size_t>(currentMatch_)].end) == sel_.end().value;
  const text_input::Composition& comp = text_input::composition();
  const bool composing = focused_ && !comp.text.empty();
  const double t = ImGui::GetTime() - lastActivity_;
  const bool caretOn = focused_ && (t < 0.5 || t >= kBlinkSeconds || std::fmod(t, 1.0) < 0.5);

  // The caret's block guide, found again only when the text, the caret's line or the tab width change.
  const GuideKey guideKey{seen_.version(), caretLine.value, tab};
  if (!(guideKey == guideKey_)) {
    SnapshotLines lines(seen_);
    activeGuide_ = activeGuide(lines, caretLine.value, tab);
    guideKey_ = guideKey;
  }

  dl->PushClipRect(ImVec2(x0, y0), ImVec2(textRight, bottom), true);
  if (options_.wrapGuide > 0 && options_.softWrap == SoftWrap::Off) {
    const float gx = std::round(textLeft + static_cast<float>(options_.wrapGuide) * charW_ - scrollX_);
    if (gx > textLeft) dl->AddLine(ImVec2(gx, y0), ImVec2(gx, bottom), colors_.wrapGuide);
  }

  int64_t row = std::max<int64_t>(firstRow, 0);
  float y = y0 + static_cast<float>(row) * lineH_ - scrollY_;
  // Blank lines on screen take their guides from their neighbours: each line is read once a frame.
  const SnapshotLines guideLines(seen_);
  const LineIndents guideIndents(guideLines, tab);
  std::string text;
  while (row < total && y < bottom) {
    const RowPos pos = rows_.lineOfRow(row);
    const int64_t line = pos.line;
    text = seen_.lineText(LineIndex{line});
    const ByteOffset ls = seen_.lineStart(LineIndex{line});
    const std::vector<InlineGap> gaps = lineGaps(line);
    const std::vector<uint32_t> starts =
        rowsWrapCols_ > 0 ? wrapLine(text, tab, rowsWrapCols_, gaps) : std::vector<uint32_t>{0};
    const bool isCaretLine = line == caretLine.value;
    const auto folded = foldAtHeader(line);
    bool nonAscii = false;
    for (size_t sub = pos.sub; sub < starts.size() && y < bottom; ++sub, ++row, y += lineH_) {
      const size_t rb = starts[sub];
      const size_t re = sub + 1 < starts.size() ? starts[sub + 1] : text.size();
      const std::string_view rowText = std::string_view(text).substr(rb, re - rb);
      const bool lastRow = sub + 1 == starts.size();
      const float top = y;
      const float bot = y + lineH_;
      const std::vector<InlineGap> rg = gaps.empty() ? std::vector<InlineGap>{} : rowGaps(gaps, rb, re, lastRow);
      auto cellX = [&](size_t byteInLine) {
        const size_t b = std::clamp(byteInLine, rb, re) - rb;
        return textLeft - scrollX_ + static_cast<float>(cellOf(rowText, b, tab, rg, GapSide::Before)) * charW_;
      };
      auto spanRect = [&](size_t b, size_t e, uint32_t col, bool extendEol) {
        if (e < rb || b > re) return;
        const float xa = cellX(std::max(b, rb));
        float xb = cellX(std::min(e, re));
        if (extendEol && lastRow) xb += charW_ * 0.5f;
        if (xb > xa) dl->AddRectFilled(ImVec2(xa, top), ImVec2(xb, bot), col);
      };

      if (isCaretLine && sel_.empty()) {
        dl->AddRectFilled(ImVec2(x0 + gutterW_, top), ImVec2(textRight, bot), colors_.currentLine);
      }
      RowGeometry geo;
      if (ext_) {
        geo = {line, ls, text, rb, re, lastRow, top, bot, textLeft, textRight, cellX};
        ext_->paintRowUnder(*this, dl, geo);
      }
      // Find matches on this row.
      std::optional<std::pair<size_t, size_t>> currentSpan;
      if (showMatches) {
        const auto lineBegin = static_cast<size_t>(ls.value);
        auto it = std::lower_bound(matches_.begin(), matches_.end(), lineBegin,
                                   [](const Match& mm, size_t at) { return mm.end < at; });
        for (; it != matches_.end() && it->begin <= lineBegin + re; ++it) {
          const size_t b = it->begin > lineBegin ? it->begin - lineBegin : 0;
          const size_t e = std::min(it->end - lineBegin, text.size());
          if (currentMatch_ >= 0 && it - matches_.begin() == currentMatch_) {
            currentSpan = {b, e};  // painted last, over the selection
          } else {
            spanRect(b, e, colors_.findMatch, false);
          }
        }
      }
      // Other occurrences of the word under the caret.
      if (!word.empty()) {
        for (size_t at = text.find(word, rb); at != std::string::npos && at < re; at = text.find(word, at + 1)) {
          if (isWholeWord(text, at, at + word.size())) spanRect(at, at + word.size(), colors_.wordOccurrence, false);
        }
      }
      // Selection; one that is the current match shows as the match alone, so the text over it keeps
      // the contrast of a single fill.
      if (!sel_.empty() && !selectionIsCurrentMatch) {
        const ByteOffset s = std::max(sel_.start(), ls);
        const ByteOffset e = std::min(sel_.end(), ls + static_cast<int64_t>(text.size()));
        if (sel_.start() <= ls + static_cast<int64_t>(text.size()) && sel_.end() >= ls) {
          const bool eol = sel_.end() > ls + static_cast<int64_t>(text.size());
          spanRect(static_cast<size_t>(s - ls), static_cast<size_t>(e - ls),
                   focused_ ? colors_.selection : colors_.selectionUnfocused, eol);
        }
      }
      // The current match: the match fill with an outline in the match colour.
      if (currentSpan && currentSpan->second >= rb && currentSpan->first <= re) {
        const ImVec2 a(cellX(std::max(currentSpan->first, rb)), top), b(cellX(std::min(currentSpan->second, re)), bot);
        dl->AddRectFilled(a, b, colors_.findMatchCurrent);
        dl->AddRect(a, b, colors_.findMatchCurrentBorder, 0.0f, 0, 1.5f);
        if (probe::recording())
          probe::record({.id = "find-current:" + std::to_string(line), .role = "find-match", .text = {},
                         .rect = {a.x, a.y, b.x - a.x, b.y - a.y}, .fg = colors_.findMatchCurrentBorder,
                         .bg = colors_.findMatchCurrent, .border = colors_.findMatchCurrentBorder, .state = "current"});
      }
      if (brackets) {
        for (ByteOffset b : {brackets->first, brackets->second}) {
          if (b >= ls && b < ls + static_cast<int64_t>(text.size())) {
            const auto at = static_cast<size_t>(b - ls);
            spanRect(at, at + 1, colors_.bracketMatch, false);
          }
        }
      }

      if (sub == 0) paintIndentGuides(dl, guideIndents, line, text, textLeft, top, bot);
      // Blanks inside the selection show as marks: a dot for a space, an arrow for a tab.
      const int64_t selFrom = sel_.start().value - ls.value, selTo = sel_.end().value - ls.value;

      // Glyphs: each character in its cells, so wide characters and tabs line up in columns.
      // Tab stops count text columns only; inline gaps shift what follows them.
      int col = 0;
      int shift = 0;
      size_t nextGap = 0;
      const float baseY = top + glyphPad;
      for (size_t i = 0; i < rowText.size();) {
        for (; nextGap < rg.size() && rg[nextGap].byte <= i; ++nextGap) shift += rg[nextGap].cells;
        const util::utf8::Decoded c = util::utf8::decode(rowText, i);
        const int w = cellsAt(c, col, tab);
        const float x = textLeft - scrollX_ + static_cast<float>(col + shift) * charW_;
        if (x > textRight) break;
        const bool blank = c.valid && (c.cp == ' ' || c.cp == '\t');
        const auto at = static_cast<int64_t>(rb + i);
        if (blank && at >= selFrom && at < selTo && x + static_cast<float>(w) * charW_ >= textLeft)
          paintBlankMark(dl, c.cp, x, w, top);
        if (x + static_cast<float>(w) * charW_ >= textLeft && !blank) {
          if (c.cp >= 0x80) nonAscii = true;
          if (!c.valid || c.cp < 0x20 || c.cp == 0x7F || c.cp > 0xFFFF) {
            // Invalid bytes, control characters and characters the 16-bit atlas cannot hold get a box.
            const uint32_t boxCol = c.cp > 0xFFFF ? colors_.text : colors_.invalidByte;
            dl->AddRect(ImVec2(x + 1.5f, top + glyphPad + 1), ImVec2(x + w * charW_ - 1.5f, top + glyphPad + fontSize_ - 1),
                        boxCol, 2.0f);
          } else {
            const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c.cp));
            const float adv = g ? g->AdvanceX : charW_;
            const float gx = x + std::max(0.0f, (static_cast<float>(w) * charW_ - adv) * 0.5f);
            const uint32_t fg = ext_ ? ext_->glyphColor(line, rb + i, colors_.text) : colors_.text;
            font->RenderChar(dl, fontSize_, ImVec2(std::floor(gx), baseY), fg, static_cast<ImWchar>(c.cp));
          }
        }
        col += w;
        i += c.len;
      }
      for (; nextGap < rg.size(); ++nextGap) shift += rg[nextGap].cells;
      maxCellsSeen_ = std::max(maxCellsSeen_, col + shift);

      // The folded badge after the header's text.
      if (folded && lastRow) {
        const float bx = textLeft - scrollX_ + static_cast<float>(col + shift + 1) * charW_;
        const ImVec2 a(bx, top + 2), b(bx + charW_ * 3, bot - 2);
        dl->AddRectFilled(a, b, colors_.foldedBadge, 3.0f);
        font->RenderChar(dl, fontSize_, ImVec2(bx + charW_ * 0.0f, baseY - 2), colors_.foldedBadgeText, '.');
        font->RenderChar(dl, fontSize_, ImVec2(bx + charW_ * 1.0f, baseY - 2), colors_.foldedBadgeText, '.');
        font->RenderChar(dl, fontSize_, ImVec2(bx + charW_ * 2.0f, baseY - 2), colors_.foldedBadgeText, '.');
        if (ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
            ImGui::IsMouseHoveringRect(a, b)) {
          folds_.erase(folds_.begin() + static_cast<std::ptrdiff_t>(*folded));
          rebuildRows();
        }
        recordItem("fold-badge:" + std::to_string(line), "button", "...", a, b);
      }

      if (ext_) ext_->paintRowOver(*this, dl, geo);

      // Caret and IME pre-edit.
      const ByteOffset head = sel_.head;
      const bool caretHere = head >= ls + static_cast<int64_t>(rb) &&
                             (head < ls + static_cast<int64_t>(re) || (lastRow && head == ls + static_cast<int64_t>(re)));
      if (caretHere) {
        const float cx = std::floor(cellX(static_cast<size_t>(head - ls)));
        float caretX = cx;
        if (composing) {
          const int cells = lineCells(comp.text, tab);
          const ImVec2 a(cx, top), b(cx + static_cast<float>(cells) * charW_, bot);
          dl->AddRectFilled(a, b, colors_.background);
          int cc = 0;
          int cpIndex = 0;
          for (size_t i = 0; i < comp.text.size();) {
            const util::utf8::Decoded c = util::utf8::decode(comp.text, i);
            if (cpIndex == comp.cursor) caretX = cx + static_cast<float>(cc) * charW_;
            const int w = cellsAt(c, cc, tab);
            if (c.valid && c.cp <= 0xFFFF && c.cp >= 0x20) {
              const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c.cp));
              const float adv = g ? g->AdvanceX : charW_;
              const float gx = cx + static_cast<float>(cc) * charW_ + std::max(0.0f, (w * charW_ - adv) * 0.5f);
              font->RenderChar(dl, fontSize_, ImVec2(std::floor(gx), baseY), colors_.text, static_cast<ImWchar>(c.cp));
            }
            cc += w;
            ++cpIndex;
            i += c.len;
          }
          if (cpIndex <= comp.cursor) caretX = b.x;
          dl->AddLine(ImVec2(a.x, bot - 2), ImVec2(b.x, bot - 2), colors_.imeUnderline, 1.0f);
          fonts::noteText(comp.text);
          recordItem("ime", "ime", comp.text, a, b, colors_.text);
        }
        if (caretOn) dl->AddRectFilled(ImVec2(caretX, top), ImVec2(caretX + 2, bot), colors_.caret);
        recordItem("caret", "caret", "", ImVec2(caretX, top), ImVec2(caretX + 2, bot), colors_.caret);
        if (focused_) {
          const ImVec2 wp = ImGui::GetMainViewport()->Pos;
          text_input::setInputRect({caretX - wp.x, top - wp.y, 2, lineH_});
        }
      }

      // Gutter: line number and fold marker on the first row of a line.
      if (sub == 0) {
        dl->PushClipRect(ImVec2(x0, y0), ImVec2(x0 + gutterW_, bottom), true);
        if (options_.lineNumbers == LineNumbers::On) {
          char num[24];
          const int n = std::snprintf(num, sizeof num, "%lld", static_cast<long long>(line + 1));
          const float nx = x0 + gutterW_ - charW_ * 2.5f - static_cast<float>(n) * charW_;
          dl->AddText(font, fontSize_, ImVec2(nx, baseY), isCaretLine ? colors_.lineNumberActive : colors_.lineNumber,
                      num, num + n);
        }
        if (ext_) ext_->paintGutter(*this, dl, line, x0, top, gutterW_, lineH_);
        const float fx = x0 + gutterW_ - charW_ * 1.25f;
        const float fy = top + lineH_ * 0.5f;
        const float r = std::min(charW_ * 0.45f, lineH_ * 0.25f);
        bool foldable = folded.has_value();
        if (!foldable && gutterHovered) {
          SnapshotLines lines(seen_);
          foldable = looksFoldable(lines, line, tab);
        }
        if (folded) {
          dl->PathLineTo(ImVec2(fx - r * 0.5f, fy - r));
          dl->PathLineTo(ImVec2(fx + r * 0.5f, fy));
          dl->PathLineTo(ImVec2(fx - r * 0.5f, fy + r));
          dl->PathStroke(colors_.foldMarker, 0, 1.5f);
        } else if (foldable) {
          dl->PathLineTo(ImVec2(fx - r, fy - r * 0.5f));
          dl->PathLineTo(ImVec2(fx, fy + r * 0.5f));
          dl->PathLineTo(ImVec2(fx + r, fy - r * 0.5f));
          dl->PathStroke(colors_.foldMarker, 0, 1.5f);
        }
        dl->PopClipRect();
        if (clickInGutter && io.MousePos.y >= top && io.MousePos.y < bot) {
          if (io.MousePos.x >= x0 + gutterW_ - charW_ * 2.5f && (foldable || folded)) {
            if (folded) {
              folds_.erase(folds_.begin() + static_cast<std::ptrdiff_t>(*folded));
              rebuildRows();
            } else {
              SnapshotLines lines(seen_);
              if (auto f = findFoldAt(lines, line, tab)) {
                addFold(f->header, f->last);
                rebuildRows();
                const ByteOffset at = skipHidden(sel_.head, Direction::Backward);
                if (at != sel_.head) sel_ = {at, at};
              }
            }
          } else if (!ext_ || ext_->gutterClicked(*this, line) == KeyResult::Pass) {
            // A click on the number selects the line.
            const ByteOffset next = line + 1 < seen_.lineCount() ? seen_.lineStart(LineIndex{line + 1})
                                                                  : seen_.lineEnd(LineIndex{line});
            sel_ = {ls, next};
            ImGui::SetWindowFocus();
          }
        }
      }
      if (probe::recording()) recordItem("line:" + std::to_string(line) + ":" + std::to_string(sub), "editor-row",
                                         std::string(rowText), ImVec2(textLeft, top), ImVec2(textRight, bot));
    }
    if (nonAscii) fonts::noteText(text);
  }
  dl->PopClipRect();
}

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

void Editor::handleScrollbars(float x0, float y0, float width, float height) {
  const ImGuiIO& io = ImGui::GetIO();
  const float contentH = contentHeight();
  const float barX = x0 + width - kScrollbarW;
  const float trackH = viewH_;
  const bool canV = contentH > viewH_ + 0.5f;
  const float thumbH = canV ? std::max(24.0f, trackH * viewH_ / contentH) : trackH;
  const float range = std::max(1.0f, contentH - viewH_);
  const float thumbY = y0 + (trackH - thumbH) * std::clamp(scrollY_ / range, 0.0f, 1.0f);
  const float contentW = static_cast<float>(maxCellsSeen_ + 2) * charW_;
  const bool canH = options_.softWrap == SoftWrap::Off && contentW > viewW_ + 0.5f;
  const float hx0 = x0 + gutterW_;
  const float trackW = width - gutterW_ - kScrollbarW;
  const float thumbW = canH ? std::max(24.0f, trackW * viewW_ / contentW) : trackW;
  const float rangeX = std::max(1.0f, contentW - viewW_);
  const float thumbX = hx0 + (trackW - thumbW) * std::clamp(scrollX_ / rangeX, 0.0f, 1.0f);
  const float barY = y0 + height - kScrollbarW;

  if (ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
      ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    if (canV && ImGui::IsMouseHoveringRect(ImVec2(barX, y0), ImVec2(x0 + width, y0 + trackH))) {
      drag_ = Drag::VScroll;
      if (io.MousePos.y < thumbY || io.MousePos.y > thumbY + thumbH) {
        // A press on the track centres the thumb there.
        setScrollY((io.MousePos.y - y0 - thumbH * 0.5f) / (trackH - thumbH) * range);
        dragGrab_ = thumbH * 0.5f;
      } else {
        dragGrab_ = io.MousePos.y - thumbY;
      }
    } else if (canH && ImGui::IsMouseHoveringRect(ImVec2(hx0, barY), ImVec2(hx0 + trackW, y0 + height))) {
      drag_ = Drag::HScroll;
      dragGrab_ = (io.MousePos.x >= thumbX && io.MousePos.x <= thumbX + thumbW) ? io.MousePos.x - thumbX : thumbW * 0.5f;
    }
  }
  if (drag_ == Drag::VScroll || drag_ == Drag::HScroll) {
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      drag_ = Drag::None;
    } else if (drag_ == Drag::VScroll && trackH > thumbH) {
      setScrollY((io.MousePos.y - dragGrab_ - y0) / (trackH - thumbH) * range);
    } else if (drag_ == Drag::HScroll && trackW > thumbW) {
      setScrollX((io.MousePos.x - dragGrab_ - hx0) / (trackW - thumbW) * rangeX);
    }
  }
}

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
    recordItem("vscroll", "scrollbar", "", a, b);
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

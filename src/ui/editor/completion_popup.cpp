/*
 * Holds one completion list from open to close. open() stores the items and resets the ranking.
 * filter() ranks the items against the typed text into ranked_, and only ranked_ decides what is
 * shown. moveSelection() and the wheel branch of draw() keep scroll_ and selected_ consistent with
 * a window of kVisibleRows. draw() paints that window and the selected item's documentation, and
 * records the list's rectangle for covers(). Right after open() nothing is shown, because ranked_
 * is empty until filter() runs once.
 */
#include "ui/editor/completion_popup.h"

#include <imgui.h>

#include <algorithm>

#include "ui/probe.h"

namespace ui::editor {

void CompletionPopup::open(textbuf::ByteOffset start, textbuf::Version version, std::vector<CompletionItem> items) {
  // An empty item list leaves the popup closed, so filter() and draw() do nothing until the next
  // open().
  open_ = !items.empty();
  start_ = start;
  version_ = version;
  items_ = std::move(items);
  // Restoring the sentinel makes the next filter() differ from typed_ even when the typed text is
  // empty, so ranking always runs once per open.
  typed_ = "\x01";
  selected_ = scroll_ = 0;
  ranked_.clear();
}

bool CompletionPopup::covers(float x, float y) const {
  return open_ && x >= rect_[0] && x < rect_[2] && y >= rect_[1] && y < rect_[3];
}

void CompletionPopup::close() {
  open_ = false;
  items_.clear();
  ranked_.clear();
}

void CompletionPopup::filter(const std::string& typed) {
  // Filtering with the same text returns early, so the selection and scroll position survive
  // repeated calls each frame.
  if (!open_ || typed == typed_) return;
  typed_ = typed;
  std::vector<syntax::CompletionCandidate> c;
  c.reserve(items_.size());
  for (const CompletionItem& i : items_) c.push_back({i.label, i.filterText});
  // Each ranked entry holds an index into items_ plus the matched byte positions; shown() and
  // shownPositions() read it through that index.
  ranked_ = syntax::rankCompletions(c, typed);
  selected_ = scroll_ = 0;
  // close() also clears items_, so an empty ranking cannot be refined later without a new open().
  if (ranked_.empty()) close();
}

void CompletionPopup::moveSelection(int delta) {
  const size_t n = shownCount();
  if (n == 0) return;
  // Clamped rather than wrapped: with 5 shown rows, selected 3 and delta +4 gives 7, which clamps
  // to 4.
  const int64_t s = std::clamp<int64_t>(static_cast<int64_t>(selected_) + delta, 0, static_cast<int64_t>(n) - 1);
  selected_ = static_cast<size_t>(s);
  if (selected_ < scroll_) scroll_ = selected_;
  // Scrolls just enough to keep the selection inside the window. With kVisibleRows 9, selecting
  // row 12 from scroll 0 sets scroll to 4, so rows 4 to 12 are visible.
  if (selected_ >= scroll_ + kVisibleRows) scroll_ = selected_ + 1 - kVisibleRows;
}

namespace {

// UTF-8 glyph drawn at the left of a row. Function and Method share one glyph, and unlisted kinds
// fall to the default.
const char* glyphOf(CompletionKind k) {
  switch (k) {
    case CompletionKind::Keyword: return "k";
    case CompletionKind::Function:
    case CompletionKind::Method: return "\xc6\x92";  // ƒ
    case CompletionKind::Variable: return "x";
    case CompletionKind::Field: return "\xc2\xb7";  // ·
    case CompletionKind::Type: return "T";
    case CompletionKind::Module: return "{}";
    case CompletionKind::Constant: return "\xcf\x80";  // π
    case CompletionKind::Snippet: return "\xe2\x8c\x98";  // ⌘
    default: return "\xe2\x89\xa1";  // ≡
  }
}

// Maps the kind to a syntax token so the glyph takes the theme colour of that token.
syntax::TokenKind tokenOf(CompletionKind k) {
  switch (k) {
    case CompletionKind::Keyword: return syntax::TokenKind::Keyword;
    case CompletionKind::Function:
    case CompletionKind::Method: return syntax::TokenKind::Function;
    case CompletionKind::Field: return syntax::TokenKind::Property;
    case CompletionKind::Type:
    case CompletionKind::Module: return syntax::TokenKind::Type;
    case CompletionKind::Constant: return syntax::TokenKind::Constant;
    default: return syntax::TokenKind::Text;
  }
}

}  // namespace

std::optional<size_t> CompletionPopup::draw(ImDrawList* dl, float x, float y, float flipY, float lineH,
                                           const syntax::CodeTheme& theme, uint32_t surface, uint32_t border,
                                           uint32_t accent, uint32_t muted) {
  if (!open_ || shownCount() == 0) return std::nullopt;
  ImFont* font = ImGui::GetFont();
  const float pad = 4, fs = ImGui::GetFontSize();
  const size_t rows = std::min<size_t>(shownCount(), kVisibleRows);
  // Width fits the widest visible label plus detail, but stays between 60 and 150 pads (240 to 600
  // pixels with pad 4).
  float width = 60 * pad;
  for (size_t r = scroll_; r < scroll_ + rows; ++r) {
    const CompletionItem& it = shown(r);
    const float w = 3 * pad + font->CalcTextSizeA(fs, 1e9f, 0, it.label.c_str()).x + 4 * pad +
                    font->CalcTextSizeA(fs * 0.9f, 1e9f, 0, it.detail.c_str()).x + 2 * pad;
    width = std::max(width, w);
  }
  width = std::min(width, 150 * pad);
  const float rowH = lineH;
  float height = static_cast<float>(rows) * rowH + 2 * pad;
  const CompletionItem* sel = selectedItem();
  const bool doc = sel && !sel->documentation.empty();
  const float display = ImGui::GetIO().DisplaySize.y;
  // Flips above flipY only when the list would pass the display bottom and still fits above;
  // otherwise it stays below even if clipped.
  if (y + height > display && flipY - height > 0) y = flipY - height;
  const ImVec2 a(x, y), b(x + width, y + height);
  // Saved for covers(), which therefore answers for the previous frame's placement.
  rect_[0] = a.x, rect_[1] = a.y, rect_[2] = b.x, rect_[3] = b.y;
  dl->AddRectFilled(ImVec2(a.x, a.y + 4), ImVec2(b.x + 2, b.y + 6), IM_COL32(0, 0, 0, 51), 8);  // shadow
  dl->AddRectFilled(a, b, surface, 8);
  dl->AddRect(a, b, border, 8);
  std::optional<size_t> clicked;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  for (size_t r = scroll_; r < scroll_ + rows; ++r) {
    const float top = y + pad + static_cast<float>(r - scroll_) * rowH;
    const CompletionItem& it = shown(r);
    CompletionRowPaint p{dl, x + pad, top, x + width - pad, top + rowH, &it, &shownPositions(r), r == selected_};
    const bool pointed = mouse.x >= p.x0 && mouse.x < p.x1 && mouse.y >= p.y0 && mouse.y < p.y1;
    uint32_t fill = 0;
    // Keeps the accent's RGB and replaces its alpha: 46 for the selected row, 20 for a hovered
    // one.
    if (p.selected) fill = (accent & 0x00FFFFFFu) | (46u << 24);
    else if (pointed) fill = (accent & 0x00FFFFFFu) | (20u << 24);
    if (fill) dl->AddRectFilled(ImVec2(p.x0, p.y0), ImVec2(p.x1, p.y1), fill, 4);
    if (pointed) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (rowRenderer_) {
      rowRenderer_(p);
    } else {
      const float ty = top + (rowH - fs) * 0.5f;
      dl->AddText(font, fs * 0.9f, ImVec2(p.x0 + 2, ty), theme.colorOf(tokenOf(it.kind)).packed(), glyphOf(it.kind));
      const float lx = p.x0 + 3 * pad;
      dl->AddText(font, fs, ImVec2(lx, ty), theme.text.packed(), it.label.c_str(), it.label.c_str() + it.label.size());
      // Matched characters underlined in the accent colour.
      for (uint32_t pos : shownPositions(r)) {
        // Skips positions past the label's end, which can occur when matching ran on filterText
        // instead of the label.
        if (pos >= it.label.size()) continue;
        const float cx = lx + font->CalcTextSizeA(fs, 1e9f, 0, it.label.c_str(), it.label.c_str() + pos).x;
        const float cw = font->CalcTextSizeA(fs, 1e9f, 0, it.label.c_str() + pos, it.label.c_str() + pos + 1).x;
        dl->AddLine(ImVec2(cx, ty + fs + 1), ImVec2(cx + cw, ty + fs + 1), accent, 1.5f);
      }
      const float dw = font->CalcTextSizeA(fs * 0.9f, 1e9f, 0, it.detail.c_str()).x;
      dl->PushClipRect(ImVec2(p.x0, p.y0), ImVec2(p.x1, p.y1), true);
      dl->AddText(font, fs * 0.9f, ImVec2(p.x1 - dw - pad, ty + fs * 0.05f), muted, it.detail.c_str(),
                  it.detail.c_str() + it.detail.size());
      dl->PopClipRect();
    }
    if (probe::recording())
      probe::record("completion:" + std::to_string(r), p.selected ? "completion-selected" : "completion-row", it.label,
                    {p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0}, 0, fill);
    // The clicked value is a shown-row index, suitable for shown(); it is not an index into the
    // original items.
    if (pointed && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) clicked = r;
  }
  if (doc) {
    const float dx = b.x + pad, dy = a.y;
    if (docRenderer_) {
      // The doc panel starts one pad right of the list at its top; the renderer's returned height
      // is not used here.
      docRenderer_(dl, dx, dy, 140 * pad, *sel);
    } else {
      const ImVec2 size = font->CalcTextSizeA(fs * 0.9f, 1e9f, 140 * pad, sel->documentation.c_str());
      dl->AddRectFilled(ImVec2(dx, dy), ImVec2(dx + size.x + 4 * pad, dy + size.y + 4 * pad), surface, 8);
      dl->AddRect(ImVec2(dx, dy), ImVec2(dx + size.x + 4 * pad, dy + size.y + 4 * pad), border, 8);
      dl->AddText(font, fs * 0.9f, ImVec2(dx + 2 * pad, dy + 2 * pad), muted, sel->documentation.c_str(),
                  sel->documentation.c_str() + sel->documentation.size(), 140 * pad);
    }
  }
  // Keep the mouse wheel for the list while the pointer is over it.
  if (mouse.x >= a.x && mouse.x < b.x && mouse.y >= a.y && mouse.y < b.y && ImGui::GetIO().MouseWheel != 0) {
    const int steps = ImGui::GetIO().MouseWheel > 0 ? -1 : 1;
    // Each wheel event scrolls exactly one row regardless of its magnitude. selected_ is not
    // moved, so the selected row may scroll out of view.
    const size_t maxScroll = shownCount() > kVisibleRows ? shownCount() - kVisibleRows : 0;
    scroll_ = static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(scroll_) + steps, 0, static_cast<int64_t>(maxScroll)));
  }
  return clicked;
}

}  // namespace ui::editor

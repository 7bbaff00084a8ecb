// The palette box (see palette_view.h). Rows are drawn by a virtual list: at most the visible ones
// are laid out, so a frame costs the same with 60 rows as with 6.
#include "app/palette/palette_view.h"

#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>

#include "i18n/catalog.h"
#include "ui/loop.h"
#include "ui/probe.h"
#include "ui/textfield.h"
#include "ui/widgets.h"
#include "util/strings.h"

namespace app::palette {
namespace {

constexpr float kInner = 620;     // the column's width
constexpr float kPad = 10;        // the card's padding around it
// The list and the height cap both use this slot height.
constexpr float kRowH = 38;       // one row with its 1-pixel gap
constexpr float kListMax = 420;   // the rows' area at most

ui::Node rowNode(const PaletteItem& it, bool selected, bool hovered) {
  const ui::Theme& th = ui::theme();
  ui::Box b{.grow = 1, .gap = 8, .padding = ui::Insets::xy(6, 3), .align = ui::Align::Center, .radius = 3};
  if (selected) {
    b.background = ui::withAlpha(th.Accent, 0.24);
  } else if (hovered) {
    b.background = th.SurfaceHover;
  }
  std::vector<ui::Node> kids;
  if (it.Kind == ItemKind::File) {
    std::vector<ui::Node> col{ui::text(it.Label, {.size = 12, .color = th.Text, .overflow = ui::Overflow::Ellipsis})};
    if (!it.Hint.empty() && it.Hint != ".")
      col.push_back(ui::text(it.Hint, {.size = 10, .color = th.TextMuted, .overflow = ui::Overflow::Ellipsis}));
    kids.push_back(ui::column({.minWidth = 0, .grow = 1, .shrink = 1}, std::move(col)));
  } else {
    kids.push_back(ui::box({.width = 38}, ui::text(std::to_string(it.Line), {.size = 11, .color = th.TextMuted})));
    kids.push_back(ui::column(
        {.minWidth = 0, .grow = 1, .shrink = 1},
        {ui::text(it.Label, {.size = 11, .color = th.TextMuted, .overflow = ui::Overflow::Ellipsis}),
         ui::text(it.Text, {.size = 12, .color = th.Text, .overflow = ui::Overflow::Ellipsis})}));
  }
  b.alignSelf = ui::Align::Stretch;
  ui::Node n = ui::row(b, std::move(kids));
  return n;
}

ui::Node rowsList(Palette& p, bool scrollToSel) {
  PaletteState& pal = p.pal;
  // The list is as tall as its rows, up to kListMax: 5 rows take 190 pixels, while 60 rows are
  // capped at 420 and scroll, with about 11 in view.
  const float h = std::min(kListMax, kRowH * static_cast<float>(pal.items.size()));
  ui::VirtualListOptions o;
  o.id = "palette.rows";
  o.count = static_cast<int>(pal.items.size());
  o.rowHeight = kRowH;
  // -1 asks for no scrolling; the selection is passed only on the frame when takeScroll returned
  // true.
  o.scrollTo = scrollToSel ? pal.sel : -1;
  o.drawRow = [&p](int i, const ui::Rect& r) {
    PaletteState& pal = p.pal;
    // The index is checked again because items may have changed since the count was set.
    if (i < 0 || i >= static_cast<int>(pal.items.size())) return;
    const PaletteItem& it = pal.items[static_cast<size_t>(i)];
    // The slot's last pixel is left empty as the gap between rows.
    const ui::Rect rr{r.x, r.y, r.w, r.h - 1};
    const bool hovered = ImGui::IsMouseHoveringRect(ImVec2(rr.x, rr.y), ImVec2(rr.x + rr.w, rr.y + rr.h));
    ui::Node n = rowNode(it, i == pal.sel, hovered);
    ui::render(n, rr);
    // A probe record is made only while the probe is recording.
    if (ui::probe::recording())
      ui::probe::record({.id = "palette.row." + std::to_string(i),
                         .role = i == pal.sel ? "selected" : "row",
                         .text = it.Kind == ItemKind::File ? it.Label + "\n" + it.Hint : it.Label + "\n" + it.Text,
                         .rect = rr});
    // An invisible button over the drawn row takes the clicks, and PushID with the row index keeps
    // the buttons' ids apart.
    ImGui::SetCursorScreenPos(ImVec2(rr.x, rr.y));
    ImGui::PushID(i);
    // The size is kept at least 1 pixel, so a collapsed row still gives the button a size.
    const bool clicked = ImGui::InvisibleButton("##paletteRow", ImVec2(std::max(1.0f, rr.w), std::max(1.0f, rr.h)));
    ImGui::PopID();
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (clicked) {
      // The selection moves at once, so the clicked row shows as selected before activation runs.
      pal.sel = i;
      // Activation changes the items; it runs after the list has finished drawing.
      ui::post([w = std::weak_ptr<Palette>(p.shared_from_this())] {
        if (auto self = w.lock()) self->activatePalette();
      });
    }
  };
  return ui::virtualList({.height = h, .alignSelf = ui::Align::Stretch}, o);
}

ui::Node footer(const Palette& p) {
  const PaletteState& pal = p.pal;
  const ui::Theme& th = ui::theme();
  const ui::TextStyle muted{.size = 10, .color = th.TextMuted};
  std::vector<ui::Node> kids{ui::text(i18n::T("palette.ctrlNav"), muted), ui::text(i18n::T("palette.enterOpen"), muted),
                             ui::text(i18n::T("palette.escClose"), muted), ui::spacer()};
  // The notice about the index's cap is left out in text search mode.
  if (!pal.search && p.workspaceIndex().truncated())
    kids.push_back(ui::text(i18n::Tf("palette.indexCap", 20000), {.size = 10, .color = th.Warning}));
  if (pal.search && !pal.searchHint.empty()) kids.push_back(ui::text(pal.searchHint, {.size = 10, .color = th.Warning}));
  if (!pal.items.empty())
    kids.push_back(ui::text(i18n::Tf("palette.count", static_cast<int>(pal.items.size())), muted));
  return ui::row({.alignSelf = ui::Align::Stretch, .gap = 10, .align = ui::Align::Center}, std::move(kids));
}

// The box's keys while it is the top layer: Ctrl+N and Down, Up. A leaf drawn above the rows, so
// they show the new selection in the same frame; the list scrolls to it in the next.
ui::Node keysLeaf(Palette& p) {
  return ui::leaf({}, [](float) { return ui::Size{0, 0}; },
                  [&p](const ui::Rect&) {
                    // Only the top layer reacts, so these keys do nothing while another dialog
                    // covers the box.
                    if (!ui::layerOnTop()) return;
                    const ImGuiIO& io = ImGui::GetIO();
                    int delta = 0;
                    if ((io.KeyCtrl && ImGui::IsKeyPressed(SDL_SCANCODE_N)) || ImGui::IsKeyPressed(SDL_SCANCODE_DOWN))
                      delta = 1;
                    // Up is checked last, so it wins when Down and Up are pressed in the same
                    // frame.
                    if (ImGui::IsKeyPressed(SDL_SCANCODE_UP)) delta = -1;
                    // Going through the controller also asks the list to scroll to the new
                    // selection.
                    if (delta != 0) p.moveSel(delta);
                  });
}

}  // namespace

std::string emptyText(const PaletteState& p) {
  // When there are rows there is no empty text.
  if (!p.items.empty()) return {};
  const bool blank = util::trim(p.query).empty();
  if (p.search) {
    if (p.waiting) return i18n::T("palette.searching");
    return i18n::T(blank ? "palette.empty" : "palette.noMatch");
  }
  // A symbol query still in flight shows the searching text.
  if (p.symbol && p.waiting) return i18n::T("palette.searching");
  // In any mode but text search, a non-empty query with no rows shows the no-file text, even for
  // symbols and references.
  if (!p.query.empty()) return i18n::T("palette.noFile");
  if (p.refs) return i18n::T("palette.noRefs");
  if (p.symbol) return i18n::T("palette.emptySymbol");
  return i18n::T("palette.empty");
}

void paletteView(Palette& p) {
  if (!p.pal.open) return;
  // Refreshing before drawing makes the rows match the query typed in the previous frame.
  p.refreshPalette();
  const ui::Theme& th = ui::theme();
  std::vector<ui::Node> col;
  ui::TextFieldOptions f;
  // The id changes with each opening, so the field starts empty; takeFocus is true on only one
  // frame.
  f.id = "paletteQuery" + std::to_string(p.session());
  f.autofocus = true;
  f.takeFocus = p.takeFocus();
  f.height = 30;
  f.minWidth = kInner;
  f.onSubmit = [&p] { p.activatePalette(); };
  col.push_back(ui::column({.align = ui::Align::Stretch}, {ui::textField(&p.pal.query, f), keysLeaf(p)}));
  if (!p.pal.items.empty()) {
    // takeScroll is read only when rows are drawn, so a scroll request stays pending while the
    // list is empty.
    col.push_back(rowsList(p, p.takeScroll()));
  } else {
    col.push_back(ui::text(emptyText(p.pal), {.size = 12, .color = th.TextMuted}));
  }
  col.push_back(footer(p));
  ui::Node content = ui::column({.width = kInner + 2 * kPad, .gap = 6, .padding = ui::Insets::all(kPad), .align = ui::Align::Stretch},
                       std::move(col));
  // shown starts true each frame, and the palette closes only when the layer reports an event and
  // has cleared it.
  bool shown = true;
  const ui::LayerEvent ev = ui::modalLayer("##palette", &shown, std::move(content), {.width = kInner + 2 * kPad, .top = 56});
  if (ev != ui::LayerEvent::None && !shown) p.close();
}

}  // namespace app::palette

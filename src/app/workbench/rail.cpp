// The tool rail (see rail.h).
#include "app/workbench/rail.h"

#include <imgui.h>

#include <cmath>
#include <memory>

#include "app/app.h"
#include "app/core/services.h"
#include "app/workbench/layout_model.h"
#include "i18n/catalog.h"
#include "ui/icons.h"
#include "ui/loop.h"
#include "ui/probe.h"
#include "ui/widgets.h"

namespace app {
namespace {

constexpr float kButton = 30;

ui::Color railButtonBg(bool active, bool hovered) {
  const ui::Theme& t = ui::theme();
  if (active) return ui::withAlpha(t.Accent, 0.14);
  if (hovered) return ui::withAlpha(t.Background, 0.85);
  return {0, 0, 0, 0};
}

struct RailButton {
  std::string id;  // ImGui and probe id
  std::string icon;
  std::string label;  // tooltip and probe text
  bool active = false;
  bool busy = false;
};

// Draws the 30 × 30 button; returns what the pointer did to it this frame.
struct ButtonInput {
  bool clicked = false;
  bool dragging = false;
  float dragDY = 0;    // vertical distance from where the button was pressed
  float dragDist = 0;  // the farthest the pointer has been from there
};

ButtonInput drawRailButton(const RailButton& b, const ui::Rect& r) {
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  ButtonInput in;
  in.clicked = ImGui::InvisibleButton(b.id.c_str(), ImVec2(r.w, r.h));
  const bool hovered = ImGui::IsItemHovered();
  if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0)) {
    // Measured from the press, not frame by frame: a tap that moves the pointer and presses in one
    // frame (pen, touch, a warped pointer) has a large first-frame delta but has not moved at all.
    in.dragging = true;
    in.dragDY = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0).y;
    in.dragDist = std::sqrt(ImGui::GetIO().MouseDragMaxDistanceSqr[ImGuiMouseButton_Left]);
  }
  const ui::Theme& t = ui::theme();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ui::Color bg = railButtonBg(b.active, hovered);
  if (bg.a > 0) dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), ui::packed(bg), 6);
  const float is = 16;
  ui::drawIconNamed(dl, b.icon, {r.x + (r.w - is) / 2, r.y + (r.h - is) / 2, is, is},
                    b.active ? t.Accent : t.TextMuted);
  if (b.busy) dl->AddRectFilled(ImVec2(r.x + 21, r.y + 4), ImVec2(r.x + 26, r.y + 9), ui::packed(t.Warning), 3);
  if (hovered) ui::tooltipFor(b.id, r, b.label);
  ui::probe::record(b.id, "button", b.label, r, ui::packed(b.active ? t.Accent : t.TextMuted), ui::packed(bg));
  if (b.active) ui::probe::record(b.id + ".active", "state", "active", r);
  return in;
}

ui::Node railLeaf(RailButton b, std::function<void(const ButtonInput&)> act) {
  return ui::leaf(
      {.width = kButton, .height = kButton},
      [](float) {
        return ui::Size{kButton, kButton};
      },
      [b = std::move(b), act = std::move(act)](const ui::Rect& r) { act(drawRailButton(b, r)); });
}

// One page button: a click toggles the page; a drag moves it among the shown pages.
ui::Node pageButton(App& a, const Slot& page, const Slot* shown, int index, int count) {
  Workbench& w = a.services.workbench;
  RailButton b{.id = "rail." + page.id,
               .icon = page.icon,
               .label = i18n::T(page.titleKey),
               .active = w.panel && shown == &page,
               .busy = page.busy && page.busy()};
  return railLeaf(std::move(b), [&a, id = page.id, index, count](const ButtonInput& in) {
    Workbench& w = a.services.workbench;
    if (in.dragging) {
      if (w.railDrag == -1) {
        w.railDrag = index;
        w.railDragDY = 0;
        w.railDragDist = 0;
      }
      if (w.railDrag == index) {
        w.railDragDY = in.dragDY;
        w.railDragDist = in.dragDist;
      }
      return;
    }
    if (w.railDrag == index) {
      // The first frame after the drag: drop it. The release of a real drag (8 pixels or more of
      // movement) is not also a click; a release off the button reports no click at all, so nothing
      // is left to swallow a later one.
      const int slot = railDropSlot(index, w.railDragDY, count);
      const bool moved = w.railDragDist >= 8;
      w.railDrag = -1;
      w.railDragDY = 0;
      w.railDragDist = 0;
      if (slot != index) {
        w.panelOrder = moveVisiblePanel(w.panelOrder, index, slot, [&w](const std::string& pid) {
          const Slot* s = w.slots.find(SlotKind::PanelPage, pid);
          return s && (!s->shown || s->shown());
        });
        a.services.events.layoutChanged.emit();
        ui::post({});
      }
      if (moved) return;
    }
    if (!in.clicked) return;
    a.togglePanelPage(id);
  });
}

// The drag's feedback over the page column `col`: a ghost at the dragged slot and an insertion bar.
void paintDragFeedback(const Workbench& w, int count, const ui::Rect& col) {
  const int from = w.railDrag;
  const float dy = w.railDragDY;
  if (from < 0 || std::fabs(dy) < 4) return;
  const ui::Theme& t = ui::theme();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float cx = col.x + col.w / 2;
  const float gy = col.y + from * kRailSlot + dy;
  dl->AddRectFilled(ImVec2(cx - 15, gy), ImVec2(cx + 15, gy + kButton), ui::packed(ui::withAlpha(t.Accent, 0.12)), 6);
  const int slot = railDropSlot(from, dy, count);
  if (slot == from) return;
  const float y = col.y + (slot > from ? (slot + 0.5f) : (slot - 0.5f)) * kRailSlot - 1;
  dl->AddRectFilled(ImVec2(col.x + 3, y), ImVec2(col.x + col.w - 3, y + 2), ui::packed(t.Accent), 1);
  ui::probe::record("rail.insert", "indicator", "", {col.x + 3, y, col.w - 6, 2});
}

}  // namespace

ui::Node railView(App& a) {
  const ui::Theme& t = ui::theme();
  Workbench& w = a.services.workbench;
  std::vector<ui::Node> items;
  for (const Slot* v : w.slots.of(SlotKind::SidebarView)) {
    RailButton b{.id = "rail." + v->id,
                 .icon = v->icon,
                 .label = i18n::T(v->titleKey),
                 .active = w.sidebarOn && w.sidebarView == v->id,
                 .busy = false};
    items.push_back(railLeaf(std::move(b), [&a, id = v->id](const ButtonInput& in) {
      if (in.clicked) a.toggleSidebarView(id);
    }));
  }
  items.push_back(ui::spacer());
  const std::vector<const Slot*> pages = w.visiblePages();
  const int n = static_cast<int>(pages.size());
  std::vector<ui::Node> buttons;
  const Slot* shown = w.shownPanelPage();  // once a frame, not once a button
  for (int i = 0; i < n; ++i) buttons.push_back(pageButton(a, *pages[static_cast<size_t>(i)], shown, i, n));
  // The feedback is painted over the buttons, after the last one has drawn.
  auto col = std::make_shared<ui::Rect>();
  if (!buttons.empty()) {
    auto inner = buttons.back().draw;
    buttons.back().draw = [inner, col, &w, n](const ui::Rect& r) {
      if (inner) inner(r);
      paintDragFeedback(w, n, *col);
    };
  }
  ui::Node pageColumn = ui::column({.width = 40, .gap = 5, .align = ui::Align::Center}, std::move(buttons));
  pageColumn.draw = [col](const ui::Rect& r) { *col = r; };
  items.push_back(std::move(pageColumn));
  return ui::column({.width = 40,
                     .alignSelf = ui::Align::Stretch,
                     .gap = 5,
                     .padding = {5, 0, 5, 0},
                     .align = ui::Align::Center,
                     .background = t.Surface,
                     .radius = t.cornerRadius,
                     .clip = true},
                    std::move(items));
}

}  // namespace app

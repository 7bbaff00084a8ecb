// The tab bar's view (see tabs.h): the tabs laid out at their natural width inside a strip that
// scrolls sideways with the wheel (no scroll bar), the overflow button and its list of every tab,
// and the tab context menu. The scroll offset and hover are ours, kept in TabsState.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/docs/save.h"
#include "app/settings.h"
#include "app/tabs/tabs.h"
#include "app/workbench/menu_popup.h"
#include "i18n/catalog.h"
#include "ui/icons.h"
#include "ui/loop.h"
#include "ui/probe.h"
#include "ui/widgets.h"

namespace app::tabs {
namespace {

constexpr float kWheelStep = 40;    // pixels the strip moves per wheel notch
constexpr float kPopupWidth = 190;  // the pop-up menu's width
constexpr float kPopupRow = 26;     // a menu row's height

// The strip's height: room for a 12-pixel label at the interface scale.
float stripHeight() { return std::max(30.0f, 1.4f * 12.0f * uiScale() + 6.0f); }

ImVec2 vmin(const ui::Rect& r) { return ImVec2(r.x, r.y); }
ImVec2 vmax(const ui::Rect& r) { return ImVec2(r.x + r.w, r.y + r.h); }

// The mark of a modified document in its tab and in the overflow list.
void addModifiedIcon() {
  static bool added = false;
  if (added) return;
  added = true;
  const ui::IconPart dot[] = {ui::circle(12, 12, 4, ui::Paint::Fill)};
  if (auto i = ui::buildIcon("modified", dot)) ui::addIcon(std::move(*i));
}

// Closes the tabs whose close buttons were pressed, after the frame that drew them.
void closeLater(App& a, const std::shared_ptr<TabsState>& st, uint64_t id) {
  if (st->closing.empty()) {
    ui::post([&a, st] {
      std::vector<uint64_t> ids;
      ids.swap(st->closing);
      for (uint64_t i : ids)
        if (Doc* d = findById(a, i)) CloseDoc(a, d->path);
    });
  }
  st->closing.push_back(id);
}

// The label as a button: a click activates the tab, a right click activates it and opens the tab
// menu (when capabilities have put entries into it).
ui::Node labelButton(App& a, const std::shared_ptr<TabsState>& st, const Doc& d, const std::string& label,
                     bool active) {
  const ui::Theme& t = ui::theme();
  ui::Node n = ui::row({.padding = {2, 4, 2, 4}, .align = ui::Align::Center},
                       {ui::text(label, {.size = 12, .color = active ? t.Text : t.TextMuted})});
  const uint64_t id = d.id;
  n.draw = [&a, st, id, label, active](const ui::Rect& r) {
    ImGui::SetCursorScreenPos(vmin(r));
    if (ImGui::InvisibleButton("##tabLabel", ImVec2(std::max(1.0f, r.w), std::max(1.0f, r.h)))) activateTab(a, id);
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
      activateTab(a, id);
      // The hook of the tab context menu: commands in it act on the active tab.
      if (!a.services.menus.items(kTabContextMenu).empty()) {
        st->tabMenuOpen = true;
        st->tabMenuAnchor = r;
      }
    }
    if (ui::probe::recording())
      ui::probe::record({.id = "tab." + std::to_string(id),
                         .role = "tab",
                         .text = label,
                         .rect = r,
                         .state = active ? "active" : ""});
  };
  return n;
}

ui::Node tabNode(App& a, const std::shared_ptr<TabsState>& st, const Doc& d, const std::string& label, bool active) {
  const ui::Theme& t = ui::theme();
  ui::Box b{.padding = {2, 3, 2, 3}, .align = ui::Align::Center, .radius = t.cornerRadius};
  if (active) {
    b.background = t.Surface;
    b.border = ui::withAlpha(t.TextMuted, 0.65);
  } else if (st->hovered == d.id) {
    b.background = ui::withAlpha(t.Background, 0.45);
  }
  ui::IconButtonOptions close;
  close.icon = "close";
  close.iconSize = 11;
  close.color = t.TextMuted;
  close.padding = ui::Insets::xy(4, 2);
  close.radius = 3;
  close.tooltip = i18n::T("view.close");
  close.id = "##tabClose" + std::to_string(d.id);
  const uint64_t id = d.id;
  ui::Node n = ui::row(
      b, {labelButton(a, st, d, label, active), ui::iconButton(close, [&a, st, id] { closeLater(a, st, id); })});
  n.key = "tab" + std::to_string(id);
  n.draw = [st, id](const ui::Rect& r) {
    if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(vmin(r), vmax(r))) st->hovered = id;
  };
  return n;
}

// The strip: the tabs at their natural width, moved left by the scroll offset and clipped.
ui::Node strip(App& a, const std::shared_ptr<TabsState>& st, std::vector<ui::Node> tabs, int activeIndex) {
  auto inner = std::make_shared<ui::Node>(ui::row({.gap = 6, .align = ui::Align::Center}, std::move(tabs)));
  const float h = stripHeight();
  return ui::leaf(
      {.height = h, .grow = 1, .shrink = 1},
      [](float) {
        return ui::Size{0, 0};
      },
      [&a, st, inner, activeIndex, h](const ui::Rect& r) {
        const ImGuiIO& io = ImGui::GetIO();
        const float natural = ui::measureNode(*inner, ui::kUnbounded).w;
        const float maxX = std::max(0.0f, natural - r.w);
        if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(vmin(r), vmax(r))) {
          const float wheel = io.MouseWheelH != 0 ? io.MouseWheelH : io.MouseWheel;
          st->scrollX -= wheel * kWheelStep;
        }
        st->scrollX = std::clamp(st->scrollX, 0.0f, maxX);
        ui::Rect area{r.x - st->scrollX, r.y, std::max(natural, r.w), h};
        ui::layoutTree(*inner, area);
        // A newly active tab is brought into view in the frame it becomes active.
        if (a.active != st->lastActivePath && activeIndex >= 0 &&
            activeIndex < static_cast<int>(inner->children.size())) {
          const ui::Rect& tab = inner->children[static_cast<size_t>(activeIndex)].rect;
          if (tab.x < r.x)
            st->scrollX -= r.x - tab.x;
          else if (tab.x + tab.w > r.x + r.w)
            st->scrollX += tab.x + tab.w - (r.x + r.w);
          st->scrollX = std::clamp(st->scrollX, 0.0f, maxX);
          area.x = r.x - st->scrollX;
          ui::layoutTree(*inner, area);
        }
        st->lastActivePath = a.active;
        st->hovered = 0;
        ImGui::PushClipRect(vmin(r), vmax(r), true);
        ui::drawTree(*inner);
        ImGui::PopClipRect();
        // The overflow button comes and goes with the overflow: one more frame shows it.
        if ((maxX > 0) != (st->overflowX > 0)) ui::requestFrame();
        st->overflowX = maxX;
        if (ui::probe::recording())
          ui::probe::record({.id = "tabs.strip", .role = "scroll", .rect = r, .state = maxX > 0 ? "overflow" : ""});
      });
}

ui::Node overflowButton(const std::shared_ptr<TabsState>& st) {
  const ui::Theme& t = ui::theme();
  ui::Node n =
      ui::box({.width = 22, .height = stripHeight(), .align = ui::Align::Center, .justify = ui::Justify::Center},
              ui::text("⋯", {.size = 13, .color = t.TextMuted}));
  n.draw = [st](const ui::Rect& r) {
    const ui::Theme& th = ui::theme();
    ImGui::SetCursorScreenPos(vmin(r));
    const bool clicked = ImGui::InvisibleButton("##tabsOverflow", ImVec2(r.w, r.h));
    if (ImGui::IsItemHovered()) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      ImGui::GetWindowDrawList()->AddRectFilled(vmin(r), vmax(r), ui::packed(ui::withAlpha(th.Background, 0.85)),
                                                th.cornerRadius);
    }
    ui::tooltipFor("tabs.overflow", r, i18n::T("view.tabsOverflow"));
    if (ui::probe::recording())
      ui::probe::record({.id = "tabs.overflow", .role = "button", .text = i18n::T("view.tabsOverflow"), .rect = r});
    if (clicked) {
      st->overflowOpen = true;
      st->overflowAnchor = r;
    }
  };
  return n;
}

// Where a pop-up menu of content height h opens under its anchor: shifted left to stay 6 pixels
// inside the window, above the anchor when it would reach the bottom.
ui::Rect popupPlace(const ui::Rect& anchor, float h) {
  const ImVec2 win = ImGui::GetIO().DisplaySize;
  float x = anchor.x, y = anchor.y + anchor.h + 2;
  if (x + kPopupWidth > win.x - 6) x = win.x - kPopupWidth - 6;
  if (y + h > win.y - 6) y = anchor.y - h - 2;
  return {std::max(6.0f, x), std::max(6.0f, y), kPopupWidth, std::min(h, win.y - 22)};
}

// The list of every tab: ✓ for the active one, the modified mark for modified ones, and at the end
// "Close All (n)". The rows scroll when the window is too short, the active row in view.
void overflowList(App& a, const std::shared_ptr<TabsState>& st) {
  if (!st->overflowOpen) return;
  if (a.docs.empty()) {
    st->overflowOpen = false;
    return;
  }
  const std::vector<std::string>& labels = tabLabelsOf(a, *st);
  struct Row {
    uint64_t id;
    std::string label;
    bool active, modified;
  };
  auto rows = std::make_shared<std::vector<Row>>();
  int activeRow = -1;
  for (size_t i = 0; i < a.docs.size(); ++i) {
    const Doc& d = *a.docs[i];
    const bool active = d.path == a.active;
    if (active) activeRow = static_cast<int>(i);
    rows->push_back({d.id, labels[i], active, d.unsaved()});
  }
  const float tail = 11 + kPopupRow;  // the divider and "Close All"
  const float content = 10 + kPopupRow * static_cast<float>(rows->size()) + tail;
  const ui::Rect place = popupPlace(st->overflowAnchor, content);
  const float listH = std::max(kPopupRow, std::min(kPopupRow * static_cast<float>(rows->size()), place.h - 10 - tail));
  // The list scrolls to the active row in its first frame (it was not drawn the frame before).
  const bool first = st->overflowFrame != ImGui::GetFrameCount() - 1;
  st->overflowFrame = ImGui::GetFrameCount();
  ui::VirtualListOptions list;
  list.id = "tabs.overflowList";
  list.count = static_cast<int>(rows->size());
  list.rowHeight = kPopupRow;
  list.scrollTo = first ? activeRow : -1;
  list.drawRow = [&a, st, rows](int i, const ui::Rect& r) {
    const Row& row = (*rows)[static_cast<size_t>(i)];
    ui::MenuItemOptions o;
    o.checked = row.active;
    if (!row.active && row.modified) o.icon = "modified";
    o.id = "tabs.overflow." + std::to_string(row.id);
    const uint64_t id = row.id;
    ui::Node item = ui::menuItem(row.label, o, [&a, st, id] {
      st->overflowOpen = false;
      activateTab(a, id);
    });
    ui::render(item, r);
    if (ui::probe::recording() && (row.active || row.modified))
      ui::probe::record({.id = "tabs.overflow.mark." + std::to_string(row.id),
                         .role = "mark",
                         .text = row.active ? "✓" : "●",
                         .rect = r});
  };
  std::vector<std::string> all;
  for (auto& d : a.docs) all.push_back(d->path);
  ui::Node closeAll =
      ui::menuItem(i18n::Tf("ctx.tab.closeAll", static_cast<int>(all.size())), {.id = "tabs.closeAll"}, [&a, st, all] {
        st->overflowOpen = false;
        ui::post([&a, all] { closeDocs(a, all); });
      });
  ui::Node content2 = ui::column({.padding = ui::Insets::all(5), .align = ui::Align::Stretch},
                                 {ui::virtualList({.height = listH, .alignSelf = ui::Align::Stretch}, list),
                                  ui::separator(5), std::move(closeAll)});
  ui::overlay("tabs.overflowPopup", &st->overflowOpen, std::move(content2),
              {.x = place.x, .y = place.y, .width = kPopupWidth, .maxHeight = 0});
}

// The layers the bar opens, drawn after it: the overflow list and the tab menu.
ui::Node layers(App& a, const std::shared_ptr<TabsState>& st) {
  return ui::leaf(
      {.width = 0, .height = 0},
      [](float) {
        return ui::Size{0, 0};
      },
      [&a, st](const ui::Rect&) {
        overflowList(a, st);
        if (st->tabMenuOpen)
          menuPopupAt("tabs.contextMenu", &st->tabMenuOpen, st->tabMenuAnchor, a.services.menus.items(kTabContextMenu),
                      a.services);
      });
}

// Draws the bar's bottom rule over its box.
ui::Node withBottomRule(ui::Node n) {
  auto inner = n.draw;
  n.draw = [inner](const ui::Rect& r) {
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.x, r.y + r.h - 1), ImVec2(r.x + r.w, r.y + r.h),
                                              ui::packed(ui::theme().Border));
    if (inner) inner(r);
  };
  return n;
}

}  // namespace

std::optional<ui::Node> tabBar(App& a, const std::shared_ptr<TabsState>& st) {
  if (a.docs.empty()) return std::nullopt;
  addModifiedIcon();
  // Ctrl let go ends a Ctrl+Tab cycle; any other activation joins the recently-used order.
  if (st->mru.cycling() && !ImGui::GetIO().KeyCtrl) st->mru.endCycle();
  const Doc* active = activeDoc(a);
  if (active && active->id != st->seenActive) {
    st->mru.touch(active->id);
    st->seenActive = active->id;
  }
  const std::vector<std::string>& labels = tabLabelsOf(a, *st);
  std::vector<ui::Node> tabs;
  int activeIndex = -1;
  for (size_t i = 0; i < a.docs.size(); ++i) {
    const Doc& d = *a.docs[i];
    const bool isActive = d.path == a.active;
    if (isActive) activeIndex = static_cast<int>(i);
    tabs.push_back(tabNode(a, st, d, (d.unsaved() ? "● " : "") + labels[i], isActive));
  }
  std::vector<ui::Node> items;
  items.push_back(strip(a, st, std::move(tabs), activeIndex));
  if (st->overflowX > 0) items.push_back(overflowButton(st));
  items.push_back(layers(a, st));
  return withBottomRule(
      ui::row({.alignSelf = ui::Align::Stretch, .gap = 4, .padding = ui::Insets::all(4), .align = ui::Align::Center},
              std::move(items)));
}

}  // namespace app::tabs

// The status bar drawn from its slots (see status_bar.h).
#include "app/workbench/status_bar.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/widgets.h"

namespace app {
namespace {

// A one-pixel, 12-high bar in the theme's border colour; statusBar puts one only between
// neighbours on the same side, never before a side's first item.
ui::Node divider() { return ui::box({.width = 1, .height = 12, .background = ui::theme().Border}); }

}  // namespace

ui::Node statusSegment(std::string_view s, ui::Color color) {
  return ui::row({.padding = {0, 7, 0, 7}, .align = ui::Align::Center}, {ui::text(s, {.size = 11, .color = color})});
}

// The wrapped draw runs the node's own drawing first, then lays an invisible button over the same
// rectangle, so the button sits on top and takes the click; the size is held at least 1 because
// InvisibleButton rejects a zero size.
ui::Node statusButton(ui::Node n, std::string id, std::function<void()> onClick) {
  auto inner = n.draw;
  n.draw = [inner, id = std::move(id), onClick = std::move(onClick)](const ui::Rect& r) {
    if (inner) inner(r);
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    if (ImGui::InvisibleButton(id.c_str(), ImVec2(std::max(1.0f, r.w), std::max(1.0f, r.h)))) onClick();
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  };
  return n;
}

ui::Node statusCount(std::string_view iconName, int n, ui::Color color) {
  // A count of zero or below takes the muted colour, so an empty count reads as quiet.
  const ui::Color c = n > 0 ? color : ui::theme().TextMuted;
  return ui::row({.gap = 3, .padding = {0, 6, 0, 6}, .align = ui::Align::Center},
                 {ui::icon(iconName, 11, c), ui::text(std::to_string(n), {.size = 11, .color = c})});
}

ui::Node statusBar(const Slots& slots) {
  std::vector<ui::Node> left, right;
  // Slots without a view, or whose view yields nothing this frame, are skipped and leave no stray
  // divider, because a divider is only added when the next real item on that side arrives.
  for (const Slot* s : slots.of(SlotKind::StatusItem)) {
    if (!s->view) continue;
    std::optional<ui::Node> n = s->view();
    if (!n) continue;
    std::vector<ui::Node>& side = s->side == StatusSide::Left ? left : right;
    if (!side.empty()) side.push_back(divider());
    side.push_back(std::move(*n));
  }
  // Left items, then one spacer that takes the free width, then right items: two left and one
  // right give left, divider, left, spacer, right.
  std::vector<ui::Node> items = std::move(left);
  items.push_back(ui::spacer());
  for (ui::Node& n : right) items.push_back(std::move(n));
  return ui::row({.height = 24, .alignSelf = ui::Align::Stretch, .padding = {0, 2, 0, 2}, .align = ui::Align::Center},
                 std::move(items));
}

}  // namespace app

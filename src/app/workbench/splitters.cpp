// The sidebar and panel splitters (see splitters.h).
#include "app/workbench/splitters.h"

#include <imgui.h>

#include "app/app.h"
#include "app/core/services.h"
#include "app/workbench/layout_model.h"
#include "ui/probe.h"

namespace app {
namespace {

// A drag handle: `drag` runs each dragged frame with the distance from the press and whether it is
// the drag's first frame; `release` once after; `doubleClick` on a double click.
struct Handle {
  const char* id;
  ImGuiMouseCursor cursor;
  std::function<void(ImVec2 delta, bool first)> drag;
  std::function<void()> release;
  std::function<void()> doubleClick;
  // Points at workbench state that persists across frames and records whether a drag is in
  // progress, which is how the first frame and the release are detected.
  bool* held;
};

ui::Node handle(ui::Box box, Handle h) {
  return ui::leaf(
      box,
      [](float) {
        // The handle asks for no natural size; its width or height comes from the box it is given.
        return ui::Size{0, 0};
      },
      [h = std::move(h)](const ui::Rect& r) {
        ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
        // The size is kept at least one pixel on each side, because ImGui asserts that an
        // invisible button's size is not zero.
        ImGui::InvisibleButton(h.id, ImVec2(std::max(1.0f, r.w), std::max(1.0f, r.h)));
        if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(h.cursor);
        ui::probe::record(h.id, "splitter", "", r);
        if (h.doubleClick && ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
          h.doubleClick();
        // A drag threshold of 0 counts any movement while the button is held as dragging.
        if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0)) {
          const bool first = !*h.held;
          *h.held = true;
          h.drag(ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0), first);
        } else if (*h.held) {
          *h.held = false;
          h.release();
        }
      });
}

}  // namespace

ui::Node sidebarSplitter(App& a) {
  Workbench& w = a.services.workbench;
  return handle({.width = 6, .alignSelf = ui::Align::Stretch},
                {.id = "##sidebarSplitter",
                 .cursor = ImGuiMouseCursor_ResizeEW,
                 .drag =
                     [&w](ImVec2 d, bool first) {
                       // The width at the press is kept in splitBase and the whole distance from
                       // the press is applied to it each frame, so moves do not accumulate.
                       if (first) w.splitBase = w.sidebar;
                       // Example: sidebar 250, drag +100 in a 1000-pixel window: 350 lies within
                       // [190, 580] and is kept.
                       w.sidebar = clampSidebar(w.splitBase + d.x, ImGui::GetIO().DisplaySize.x);
                     },
                 .release = [&a] { a.services.events.layoutChanged.emit(); },
                 .doubleClick = {},
                 .held = &w.splitHeld});
}

ui::Node panelSplitter(App& a) {
  Workbench& w = a.services.workbench;
  return handle({.height = 6, .alignSelf = ui::Align::Stretch},
                {.id = "##panelSplitter",
                 .cursor = ImGuiMouseCursor_ResizeNS,
                 .drag =
                     [&w](ImVec2 d, bool first) {
                       if (first) w.panelBase = w.panelH;
                       // Dragging up gives a negative y, which grows the panel: base 168 dragged
                       // 50 pixels up becomes 218, kept within [96, windowH - 300].
                       w.panelH = clampPanel(w.panelBase - d.y, ImGui::GetIO().DisplaySize.y);
                     },
                 .release = [&a] { a.services.events.layoutChanged.emit(); },
                 .doubleClick =
                     [&a] {
                       // A double click restores the default height of 168 and announces the
                       // layout change immediately, with no drag involved.
                       a.services.workbench.panelH = kPanelDefault;
                       a.services.events.layoutChanged.emit();
                     },
                 .held = &w.panelHeld});
}

}  // namespace app

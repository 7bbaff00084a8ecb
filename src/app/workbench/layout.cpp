// The workbench with a folder open: rail, sidebar, splitters, the main panel (rows of capabilities
// above the editor area, then the editor area) and the bottom card (see App::workbenchView).
#include <imgui.h>

#include "app/app.h"
#include "app/core/services.h"
#include "app/workbench/bottom_card.h"
#include "app/workbench/layout_model.h"
#include "app/workbench/rail.h"
#include "app/workbench/sidebar.h"
#include "app/workbench/splitters.h"

namespace app {
namespace {

// The first editor-area slot with something to show: history, diff, the document, the empty view.
std::optional<ui::Node> editorArea(const Slots& slots) {
  for (const Slot* s : slots.of(SlotKind::EditorArea))
    if (s->view)
      if (auto n = s->view()) return n;
  return std::nullopt;
}

ui::Node mainPanel(App& a) {
  const ui::Theme& t = ui::theme();
  const Slots& slots = a.services.workbench.slots;
  std::vector<ui::Node> items = slotViews(slots, SlotKind::MainTop);
  if (auto area = editorArea(slots)) {
    area->key = "editorArea";
    items.push_back(std::move(*area));
  }
  // Keyed, as are the editor's containers inside it, so that the editor's toolkit identity (and with
  // it the keyboard focus) does not change when the sidebar, the tab strip or the breadcrumb comes
  // or goes before it.
  ui::Node panel = ui::column({.grow = 1,
                               .alignSelf = ui::Align::Stretch,
                               .align = ui::Align::Stretch,
                               .background = t.Surface,
                               .radius = t.cornerRadius,
                               .clip = true},
                              std::move(items));
  panel.key = "main";
  return panel;
}

}  // namespace

ui::Node App::workbenchView() {
  Workbench& w = services.workbench;
  std::vector<ui::Node> upper;
  if (w.sidebarOn) {
    // Clamped for drawing only: a narrow or minimised window never makes it negative.
    upper.push_back(sidebarView(*this, clampSidebar(w.sidebar, ImGui::GetIO().DisplaySize.x)));
    upper.push_back(sidebarSplitter(*this));
  }
  upper.push_back(mainPanel(*this));
  std::vector<ui::Node> right;
  // Shrinkable so that a long sidebar view (the tree) scrolls instead of pushing the window's content down.
  right.push_back(ui::row({.grow = 1, .shrink = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch},
                          std::move(upper)));
  right.push_back(w.panel ? panelSplitter(*this) : ui::gapOf(6));
  right.push_back(bottomCard(*this));
  return ui::row({.grow = 1,
                  .shrink = 1,
                  .alignSelf = ui::Align::Stretch,
                  .gap = 6,
                  .padding = {6, 8, 8, 8},
                  .align = ui::Align::Stretch},
                 {railView(*this), ui::column({.grow = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch},
                                              std::move(right))});
}

}  // namespace app

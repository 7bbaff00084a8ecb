// The bottom card: panel frame and status row (see bottom_card.h).
#include "app/workbench/bottom_card.h"

#include <imgui.h>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/workbench/icon_button.h"
#include "app/workbench/layout_model.h"
#include "app/workbench/status_bar.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "ui/widgets.h"

namespace app {
namespace {

// With no page, the header holds only the spacer and the hide button. A page's own header actions
// come after the spacer and before the hide button, so they sit at the right.
ui::Node panelHeader(App& a, const Slot* page) {
  const ui::Theme& t = ui::theme();
  std::vector<ui::Node> items;
  if (page) {
    items.push_back(ui::icon(page->icon, 13, t.TextMuted));
    items.push_back(ui::text(i18n::T(page->titleKey), {.size = 11, .color = t.Text, .weight = ui::Weight::Bold}));
  }
  items.push_back(ui::spacer());
  if (page && page->headerActions)
    for (ui::Node& n : page->headerActions()) items.push_back(std::move(n));
  // A stable id for the hide button; clicking it closes the panel through App::TogglePanel.
  items.push_back(iconButton("panel.hide", "close", "", i18n::T("panel.hide"), t.TextMuted, [&a] { a.TogglePanel(); }));
  return ui::row(
      {.alignSelf = ui::Align::Stretch, .gap = 6, .padding = ui::Insets::xy(8, 2), .align = ui::Align::Center},
      std::move(items));
}

ui::Node panelBody(App& a) {
  Workbench& w = a.services.workbench;
  // DisplaySize.y is 0 or below when the window's size is not known, for example while minimised.
  const float windowH = ImGui::GetIO().DisplaySize.y;
  // Clamped for drawing; stored back only while the window's size is known.
  const float h = clampPanel(w.panelH, windowH);
  if (windowH > 0) w.panelH = h;
  const Slot* page = w.shownPanelPage();
  std::vector<ui::Node> body;
  body.push_back(panelHeader(a, page));
  // The page's view returns an optional; when it returns nothing, the panel shows only its header.
  if (page && page->view)
    if (auto n = page->view()) body.push_back(std::move(*n));
  return ui::column({.height = h, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch, .clip = true},
                    std::move(body));
}

ui::Node emptyStatusBar(App& a) {
  const ui::Theme& t = ui::theme();
  std::vector<ui::Node> items;
  // The folder's base name appears only while a folder is open; the toggle always ends the row.
  if (!a.root.empty()) items.push_back(ui::text(platform::baseName(a.root), {.size = 11, .color = t.TextMuted}));
  items.push_back(ui::spacer());
  items.push_back(panelToggle(a));
  return ui::row(
      {.height = 24, .alignSelf = ui::Align::Stretch, .padding = ui::Insets::xy(8, 0), .align = ui::Align::Center},
      std::move(items));
}

}  // namespace

ui::Node panelToggle(App& a) {
  const ui::Theme& t = ui::theme();
  const Slot* run = a.services.workbench.slots.find(SlotKind::PanelPage, "panel.run");
  // Counts as running only when the run page is registered, has a busy callback and that callback
  // returns true.
  const bool running = run && run->busy && run->busy();
  ui::Node label = ui::row({.padding = ui::Insets::xy(8, 0), .align = ui::Align::Center},
                           {ui::text(i18n::T(running ? "status.panelRun" : "status.panel"),
                                     {.size = 11, .color = running ? t.Accent : t.TextMuted})});
  return statusButton(std::move(label), "##statusPanel", [&a] { a.TogglePanel(); });
}

ui::Node bottomCard(App& a) {
  const ui::Theme& t = ui::theme();
  std::vector<ui::Node> items;
  // The panel body and the 1-pixel border line under it appear only while the panel is on. The
  // status row is always last.
  if (a.services.workbench.panel) {
    items.push_back(panelBody(a));
    items.push_back(ui::box({.height = 1, .alignSelf = ui::Align::Stretch, .background = t.Border}));
  }
  // Whether a document is active decides between the full status bar and the empty one.
  items.push_back(activeDoc(a) ? statusBar(a.services.workbench.slots) : emptyStatusBar(a));
  return ui::column({.alignSelf = ui::Align::Stretch,
                     .align = ui::Align::Stretch,
                     .background = t.Surface,
                     .radius = t.cornerRadius,
                     .clip = true},
                    std::move(items));
}

}  // namespace app

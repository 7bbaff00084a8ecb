// The workbench's layout commands (see app.h) and their registration.
#include "app/app.h"
#include "app/core/services.h"
#include "app/workbench/install.h"
#include "app/workbench/layout_model.h"
#include "ui/loop.h"

namespace app {

// Each toggle flips the workbench state, emits layoutChanged and calls ui::post({}).
void App::ToggleSidebar() {
  services.workbench.sidebarOn = !services.workbench.sidebarOn;
  services.events.layoutChanged.emit();
  ui::post({});
}

void App::toggleSidebarView(const std::string& view) {
  Workbench& w = services.workbench;
  // Asking for the view that is already shown hides the sidebar; any other case shows it with that
  // view.
  if (w.sidebarOn && w.sidebarView == view) {
    w.sidebarOn = false;
  } else {
    w.sidebarOn = true;
    w.sidebarView = view;
  }
  services.events.layoutChanged.emit();
  ui::post({});
}

namespace {

void showPanel(App& a, const std::string& page) {
  Workbench& w = a.services.workbench;
  w.panel = true;
  w.panelPage = page;
  // A stored height under 80 is reset to the default; for example, a stored 40 opens at
  // kPanelDefault.
  if (w.panelH < 80) w.panelH = kPanelDefault;
}

}  // namespace

void App::TogglePanel() {
  Workbench& w = services.workbench;
  // Hiding the panel gives focus back to the editor. Showing it prefers the page shownPanelPage
  // picks and otherwise uses the stored panelPage.
  if (w.panel) {
    w.panel = false;
    focusEditorSoon();
  } else {
    const Slot* page = w.shownPanelPage();
    showPanel(*this, page ? page->id : w.panelPage);
  }
  services.events.layoutChanged.emit();
  ui::post({});
}

void App::togglePanelPage(const std::string& page) {
  Workbench& w = services.workbench;
  const Slot* shown = w.shownPanelPage();
  // Hides only when the panel is visible and already shows this page; otherwise it shows the page,
  // switching from another page if one was shown.
  if (w.panel && shown && shown->id == page) {
    w.panel = false;
    focusEditorSoon();
  } else {
    showPanel(*this, page);
  }
  services.events.layoutChanged.emit();
  ui::post({});
}

void installLayoutCommands(Services& s) {
  App& a = s.app;
  // Both commands are enabled only while a folder is open.
  auto folderOpen = [&a] { return !a.root.empty(); };
  s.commands.add({.id = "view.sidebar",
                  .titleKey = "menu.view.sidebar",
                  .icon = "folder",
                  .run = [&a] { a.ToggleSidebar(); },
                  .enabled = folderOpen});
  s.commands.add({.id = "view.panel",
                  .titleKey = "menu.view.panel",
                  .icon = "output",
                  .run = [&a] { a.TogglePanel(); },
                  .enabled = folderOpen});
}

}  // namespace app

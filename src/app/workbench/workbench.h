// The workbench's layout state (sidebar, bottom panel, minimap) and its slots. One per window, part
// of the services; the session reads and writes the layout. UI thread.
#pragma once
#include <string>
#include <vector>

#include "app/workbench/panel_order.h"
#include "app/workbench/slots.h"
#include "app/workbench/tree_state.h"
#include "ui/keyboard_focus.h"

namespace app {

struct Workbench {
  Slots slots;
  float sidebar = 250;  // sidebar width
  bool sidebarOn = true;
  std::string sidebarView = "sidebar.project";  // the sidebar view shown
  bool panel = false;                           // the bottom panel is shown
  float panelH = 168;
  std::string panelPage = "panel.run";  // the page shown (shownPanelPage falls back)
  std::vector<std::string> panelOrder = defaultPanelOrder();
  bool minimapOn = true;
  TreeState tree;  // the project tree's expanded directories and selection

  // Drags in progress (toolkit frames): the splitters' values at drag start, and the dragged page
  // button (-1 none) with its vertical offset and the length of the way it moved.
  float splitBase = 0, panelBase = 0;
  bool splitHeld = false, panelHeld = false;
  int railDrag = -1;
  float railDragDY = 0, railDragDist = 0;
  bool menuOpen = false;             // the in-window menu bar
  std::string openMenu;              // its pop-up's menu ("menu.file"); empty when none is open
  float menuAnchorX = 0, menuAnchorY = 0;
  // Who had the keyboard in the last frame without the menu bar open: where the edit commands go.
  bool editorHadKeyboard = false;
  ui::keyboard::Owner keyboard;

  // Shows the panel on `page`, at least `minHeight` tall (raised to `height` when below it).
  void showPanelPage(const std::string& page, float minHeight = 0, float height = 0);
  // The registered pages that are shown now, in the user's order.
  std::vector<const Slot*> visiblePages() const;
  // The page to draw: panelPage when it is registered and shown, else the first shown page.
  const Slot* shownPanelPage() const;
};

}  // namespace app

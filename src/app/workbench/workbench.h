// The workbench's layout state (sidebar, bottom panel, minimap) and its slots. One per window, part
// of the services; the session reads and writes the layout. UI thread.
#pragma once
#include <string>
#include <vector>

#include "app/workbench/panel_order.h"
#include "app/workbench/slots.h"
#include "app/workbench/tree_state.h"

namespace app {

struct Workbench {
  Slots slots;
  float sidebar = 250;  // sidebar width
  bool sidebarOn = true;
  bool panel = false;  // the bottom panel is shown
  float panelH = 168;
  std::string panelPage = "panel.run";  // the page shown
  std::vector<std::string> panelOrder = defaultPanelOrder();
  bool minimapOn = true;
  TreeState tree;  // the project tree's expanded directories and selection

  // Shows the panel on `page`, at least `minHeight` tall (raised to `height` when below it).
  void showPanelPage(const std::string& page, float minHeight = 0, float height = 0);
};

}  // namespace app

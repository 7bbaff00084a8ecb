// Workbench layout helpers (see workbench.h).
#include "app/workbench/workbench.h"

namespace app {

void Workbench::showPanelPage(const std::string& page, float minHeight, float height) {
  panel = true;
  panelPage = page;
  if (panelH < minHeight) panelH = height;
}

}  // namespace app

// Workbench layout helpers (see workbench.h).
#include "app/workbench/workbench.h"

#include <algorithm>

namespace app {

void Workbench::showPanelPage(const std::string& page, float minHeight, float height) {
  panel = true;
  panelPage = page;
  if (panelH < minHeight) panelH = height;
}

std::vector<const Slot*> Workbench::visiblePages() const {
  std::vector<const Slot*> out;
  for (const std::string& id : normalizePanelIds(panelOrder)) {
    const Slot* s = slots.find(SlotKind::PanelPage, id);
    if (s && (!s->shown || s->shown())) out.push_back(s);
  }
  // Pages of capabilities outside the stored order follow it, in their slot order.
  for (const Slot* s : slots.of(SlotKind::PanelPage)) {
    if (std::find(out.begin(), out.end(), s) != out.end()) continue;
    if (panelNumberOfId(s->id)) continue;
    if (!s->shown || s->shown()) out.push_back(s);
  }
  return out;
}

const Slot* Workbench::shownPanelPage() const {
  const std::vector<const Slot*> pages = visiblePages();
  for (const Slot* s : pages)
    if (s->id == panelPage) return s;
  // An unknown or hidden page shows Run, or the first page shown.
  for (const Slot* s : pages)
    if (s->id == "panel.run") return s;
  return pages.empty() ? nullptr : pages.front();
}

}  // namespace app

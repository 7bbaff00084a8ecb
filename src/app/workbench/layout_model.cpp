// Layout arithmetic of the workbench (see layout_model.h).
#include "app/workbench/layout_model.h"

#include <algorithm>
#include <cmath>

#include "app/workbench/panel_order.h"

namespace app {

// The minimum is applied first and the window cap second, so in a narrow window the cap wins, and
// the final max keeps the result from going below 0.
float clampSidebar(float width, float windowW) {
  float w = std::max(width, kSidebarMin);
  if (windowW > 0) w = std::min(w, windowW - kSidebarReserve);
  return std::max(w, 0.0f);
}

float panelMax(float windowH) {
  // When the window's height is unknown the maximum is kPanelMin, so clampPanel pins the height to
  // the minimum.
  if (windowH <= 0) return kPanelMin;
  return std::max(kPanelMin, windowH - kPanelReserve);
}

// panelMax never goes below kPanelMin, which keeps std::clamp's low bound at or under its high
// bound.
float clampPanel(float height, float windowH) { return std::clamp(height, kPanelMin, panelMax(windowH)); }

int railDropSlot(int from, float dy, int n) {
  if (n <= 0) return 0;
  // The drag distance is rounded to whole slots. A drag of 1.6 slots from slot 1 gives slot 3,
  // then the slot is clamped to the range 0 to n - 1.
  const int slot = from + static_cast<int>(std::lround(dy / kRailSlot));
  return std::clamp(slot, 0, n - 1);
}

// Moves a page among the shown pages only; hidden ones keep their places. With A, B, C, D and B
// hidden, the shown positions are 0, 2 and 3; moving from 0 to 2 turns A, C, D into C, D, A, so
// the result is C, B, D, A.
std::vector<std::string> moveVisiblePanel(const std::vector<std::string>& order, int from, int to,
                                          const std::function<bool(const std::string&)>& shown) {
  std::vector<std::string> out = normalizePanelIds(order);
  std::vector<size_t> at;  // positions of the shown pages
  for (size_t i = 0; i < out.size(); ++i)
    if (shown(out[i])) at.push_back(i);
  const int n = static_cast<int>(at.size());
  // Out-of-range or equal indices return the normalised order unchanged.
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return out;
  std::vector<std::string> seq;
  for (size_t i : at) seq.push_back(out[i]);
  std::string moved = seq[static_cast<size_t>(from)];
  seq.erase(seq.begin() + from);
  seq.insert(seq.begin() + to, moved);
  for (size_t k = 0; k < at.size(); ++k) out[at[k]] = seq[k];
  return out;
}

}  // namespace app

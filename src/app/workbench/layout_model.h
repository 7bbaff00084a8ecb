// The workbench's layout arithmetic, without the toolkit: splitter limits, the panel height's range,
// the rail's drop slot while a page button is dragged, and reordering the shown pages. Pure.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace app {

inline constexpr float kSidebarMin = 190;
inline constexpr float kSidebarReserve = 420;  // the window keeps this much beside the sidebar
inline constexpr float kPanelMin = 96;
inline constexpr float kPanelReserve = 300;
inline constexpr float kPanelDefault = 168;
inline constexpr float kRailSlot = 35;  // a 30-pixel page button and the 5-pixel gap

// The sidebar width for a drag: at least 190, then at most windowW - 420 when the width is known
// (the upper bound wins in a narrow window), never below 0.
float clampSidebar(float width, float windowW);
// The panel's largest height: windowH - 300, never below 96 (96 when the height is unknown).
float panelMax(float windowH);
// The panel height for a drag or for drawing: within [96, panelMax].
float clampPanel(float height, float windowH);

// Where a page button dragged from `from` by `dy` pixels lands among `n` shown buttons: from +
// round(dy / 35), halves away from zero, within 0 .. n - 1; 0 when n is 0.
int railDropSlot(int from, float dy, int n);

// Moves the shown page at `from` to `to` among the shown pages of `order` (normalised first); hidden
// pages keep their positions. Out-of-range or equal indices change nothing but the normalisation.
std::vector<std::string> moveVisiblePanel(const std::vector<std::string>& order, int from, int to,
                                          const std::function<bool(const std::string&)>& shown);

}  // namespace app

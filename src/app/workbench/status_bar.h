// The status bar under the editor: the status-bar slots in order, left ones separated by thin
// dividers, right ones after a flexible gap. The segment helpers are what status items draw with.
// UI thread; drawn by the editor area's document view.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "app/workbench/slots.h"
#include "ui/layout.h"
#include "ui/style.h"

namespace app {

ui::Node statusBar(const Slots& slots);

// A status-bar text at the bar's size and padding.
ui::Node statusSegment(std::string_view text, ui::Color color);
// `n` made clickable: a click anywhere on it runs onClick; the pointer shows a hand over it.
ui::Node statusButton(ui::Node n, std::string id, std::function<void()> onClick);
// An icon and a count, in `color` when there is at least one, else muted.
ui::Node statusCount(std::string_view iconName, int n, ui::Color color);

}  // namespace app

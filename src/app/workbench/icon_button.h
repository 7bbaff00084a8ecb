// The workbench's small icon button: an icon, an optional label and tooltip, tinted by a theme
// colour, with the toolkit's hover and press animation (padding 2 x 5, radius 4, background to
// SurfaceHover / SurfacePressed over 120 ms, content to 0.92 while pressed). UI thread; called by
// the views (rail, panel headers, tree header, dialogs).
#pragma once
#include <functional>
#include <string_view>

#include "ui/layout.h"
#include "ui/style.h"

namespace app {

// The button as a layout node; onClick runs in the frame it is clicked.
ui::Node iconButtonEl(std::string_view icon, std::string_view label, std::string_view tooltip, ui::Color color,
                      std::function<void()> onClick);

// The same, with a stable id for buttons that repeat an icon and label in one view.
ui::Node iconButton(std::string_view id, std::string_view icon, std::string_view label, std::string_view tooltip,
                    ui::Color color, std::function<void()> onClick);

}  // namespace app

// The workbench's two splitters: between the sidebar and the main panel (drag: width, 190 up to the
// window width - 420) and above the bottom panel (drag: height, 96 up to the window height - 300;
// double-click: 168). The session is told once, at release. UI thread.
#pragma once
#include "ui/layout.h"

namespace app {

struct App;

ui::Node sidebarSplitter(App& a);
ui::Node panelSplitter(App& a);

}  // namespace app

// The sidebar's project panel frame: the header with the tree's buttons, the folder's name, the body
// (the project tree once it exists) in a scrolling area and the footer with the folder's path. The
// tree's capability replaces the "sidebar.project" slot with this frame around its tree. UI thread.
#pragma once
#include "ui/layout.h"

namespace app {

struct App;

ui::Node projectPanel(App& a, ui::Node body);
// The sidebar column: the shown sidebar view's slot at the given width.
ui::Node sidebarView(App& a, float width);

}  // namespace app

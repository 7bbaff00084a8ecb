// The tool rail at the workbench's left edge: a button per sidebar view at the top, a button per
// shown bottom-panel page at the bottom (dragged to reorder the pages, with a busy dot while the
// page's work runs). UI thread, once per frame from the workbench layout.
#pragma once
#include "ui/layout.h"

namespace app {

struct App;

ui::Node railView(App& a);

}  // namespace app

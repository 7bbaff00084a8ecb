// The project tree's view: the rows of the open folder (indent, animated chevron, icon, name, the
// selection and active-file emphasis), their clicks, and the "tree.context" menu on a right click.
// UI thread; drawn inside the sidebar's project panel.
#pragma once
#include <memory>

#include "app/tree/listing.h"
#include "ui/layout.h"

namespace app {
struct App;
}

namespace app::tree {

// What the tree keeps between frames beside the workbench's TreeState.
struct TreeCache {
  Listings listings;
  bool menuOpen = false;  // the context menu
  float menuX = 0, menuY = 0;
};

ui::Node treeBody(App& a, const std::shared_ptr<TreeCache>& cache);

}  // namespace app::tree

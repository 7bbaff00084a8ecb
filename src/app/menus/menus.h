// The menus capability: installs the menu tree (menu_tree.h) and the commands the menus own that no
// other capability does: the edit commands that go to the focused widget and closing sets of tabs.
// Installed once by capabilities.cpp, right after the workbench, so the tree's order comes first. UI thread.
#pragma once

namespace app {

struct Services;

namespace menus {

void install(Services& s);

}  // namespace menus
}  // namespace app

// The editor's context menu: a right-click on the text opens the "editor.context" menu at the
// pointer (drawn as a layer of the window), and the path commands it holds: copy the active file's
// path relative to the open folder or absolute, and show the file in the system's file manager.
// UI thread; installed by the menus capability.
#pragma once
#include <string>

namespace app {

struct Services;

namespace menus {

// The path relative to `root` with "/" separators; the path itself when it is not inside root.
std::string relativeToRoot(const std::string& path, const std::string& root);

void installEditorMenu(Services& s);

}  // namespace menus
}  // namespace app

// The minimap beside the active document's editor: a bar per line (or per every few lines) in a
// column 88 pixels wide, the viewport marker, and scrolling the editor by pressing, dragging and
// turning the wheel over it. Shown while Workbench::minimapOn; Ctrl+Shift+M (view.minimap) flips it.
// Installed once by capabilities.cpp as a column to the right of the editor. UI thread.
#pragma once

namespace app {

struct Services;

namespace minimap {

void install(Services& s);

}  // namespace minimap
}  // namespace app

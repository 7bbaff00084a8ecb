// The bottom card under the editor: the panel (header with the page's icon and title and "Hide
// panel", then the page's body) when shown, and always the status row: the status bar of the active
// document or the empty status bar with the folder's name, each ending in the panel toggle. UI thread.
#pragma once
#include "ui/layout.h"

namespace app {

struct App;

ui::Node bottomCard(App& a);
// The status bar's "Panel" button ("Panel ●" in the accent colour while a command runs).
ui::Node panelToggle(App& a);

}  // namespace app

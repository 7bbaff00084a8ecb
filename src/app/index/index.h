// The workspace index capability: one WorkspaceIndex per window, reset and rebuilt whenever a
// workspace is opened (the workspace-changed event's Start phase) and emptied when it closes. Quick
// open, text search, the test tree and navigation read it through the returned pointer. UI thread.
#pragma once
#include <memory>

#include "app/index/workspace_index.h"

namespace app {
struct Services;
}

namespace app::index {

std::shared_ptr<WorkspaceIndex> install(Services& s);

}  // namespace app::index

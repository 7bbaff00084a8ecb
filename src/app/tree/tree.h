// The project tree capability: the sidebar's project view with the folder's tree, the commands to
// reveal the active file, collapse and expand all, and the forgetting of cached listings on Refresh
// and on a workspace switch. UI thread.
#pragma once

namespace app {
struct Services;
}

namespace app::tree {

void install(Services& s);

}  // namespace app::tree

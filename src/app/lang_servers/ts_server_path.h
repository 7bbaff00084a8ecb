// Where the TypeScript that belongs to an installed typescript-language-server lives, so the server
// is pointed at it rather than at a workspace's node_modules (whose code it would otherwise run).
// Reads the file system; any thread. Called by the server start.
#pragma once
#include <string>

namespace app::lang_servers {

// The tsserver.js of the TypeScript installed beside the server executable (resolved through
// symbolic links, then each ancestor folder's node_modules); empty when there is none.
std::string tsServerBeside(const std::string& serverExe);

}  // namespace app::lang_servers

// The TypeScript beside the TypeScript server (see ts_server_path.h).
#include "app/lang_servers/ts_server_path.h"

#include <filesystem>
#include <vector>

namespace app::lang_servers {

// Searches first from the executable's own folder, then from the folder of its resolved path. Each
// start is walked up to the root, checking node_modules/typescript/lib/tsserver.js and
// typescript/lib/tsserver.js at each level. The first regular file found wins.
std::string tsServerBeside(const std::string& serverExe) {
  namespace fs = std::filesystem;
  if (serverExe.empty()) return {};
  std::error_code ec;
  std::vector<fs::path> starts = {fs::path(serverExe).parent_path()};
  // If canonical fails (missing file or broken link), only the unresolved start is searched.
  // is_regular_file reports errors as false, so a failed check just moves on.
  fs::path real = fs::canonical(serverExe, ec);
  if (!ec) starts.push_back(real.parent_path());
  for (const fs::path& start : starts) {
    for (fs::path d = start; !d.empty(); d = d.parent_path()) {
      for (const fs::path& cand : {d / "node_modules" / "typescript" / "lib" / "tsserver.js",
                                   d / "typescript" / "lib" / "tsserver.js"}) {
        if (fs::is_regular_file(cand, ec)) return cand.string();
      }
      // At the root, parent_path() returns the same path, so this ends the walk. For a relative
      // path, the loop condition ends it once the path becomes empty.
      if (d == d.parent_path()) break;
    }
  }
  return {};
}

}  // namespace app::lang_servers

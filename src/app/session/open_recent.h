// Recent projects in the palette: the command that lists the recently opened workspaces as palette
// rows and switches to the one chosen. UI thread.
#pragma once
#include <memory>

namespace app {
struct Services;
}
namespace app::palette {
class Palette;
}

namespace app::session {

// Registers "palette.recentProjects" (Ctrl+R, File › Recent Projects…) over the palette.
void installOpenRecent(Services& s, std::shared_ptr<palette::Palette> pal);

}  // namespace app::session

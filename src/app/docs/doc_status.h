// The active document's facts as status-bar items: line count, encoding, line ending, view-only,
// deleted on disk, truncated, and the language name on the right. Registered by installDocs.
#pragma once

namespace app {

struct Services;

void addDocStatusItems(Services& s);

}  // namespace app

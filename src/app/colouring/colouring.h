// Syntax colouring, decorations and completion of each open document's editor: one language layer
// per document, kept by document id, created when the document opens, re-themed with the chrome and
// dropped when it closes (before its editor goes). UI thread.
#pragma once

namespace app {

struct Services;

namespace colouring {

void install(Services& s);

}  // namespace colouring
}  // namespace app

// The status bar under the active document's editor: caret position, line count, encoding, line
// ending, read-only notes, a file deleted on disk, problem counts and the language name. Drawn by the workbench view on the
// UI thread; segments of later concerns (coverage, diff statistics, repository, server state, the
// panel toggle) join it with their own issues.
#pragma once
#include "app/docs/doc.h"
#include "ui/layout.h"

namespace app {

ui::Node statusBar(const Doc& d);

}  // namespace app

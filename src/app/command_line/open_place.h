// Where a project opens: in this window, or in a further window when this one already shows another
// project and the user says so. The question blocks, so these run on workers; they post to the UI
// thread and start workers for opening files.
#pragma once
#include <string>

namespace app {
struct App;
}

namespace app {

// True when a workspace is open and `folder` is another folder (system case rules).
bool needsPlaceAsk(const std::string& root, const std::string& folder);
// Asks "Open Project": 0 this window, 1 a new window, 2 cancel (also when the dialog fails).
int askOpenPlace(const std::string& root, const std::string& folder);
// Opens `folder` (and then `file`, when given) here or in a new window, asking when it must.
// From a worker.
void openProjectAt(App& a, const std::string& folder, const std::string& file);
// Starts the program again for `folder` (and `file`), as an independent window; a failure is said
// in a message.
void openInNewWindow(const std::string& folder, const std::string& file);
// A folder chosen in the open-folder dialog: an error message when it is no folder, else
// openProjectAt on a worker.
void openProject(App& a, const std::string& folder);

}  // namespace app

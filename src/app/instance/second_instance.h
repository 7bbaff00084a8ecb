// What the running window does with a command line handed over by a later start: it comes to the
// front, folders open as projects (asking where when another one is open), files of the workspace
// open in tabs, other files open with their folder. One worker takes the queued messages in order
// for the life of the process; it only posts to the UI thread and starts workers.
#pragma once
#include <string>
#include <vector>

namespace app {
struct App;
struct Services;
}

namespace app::instance {

// Starts taking handed-over command lines once the window is open; stops at quit.
void install(Services& s);
// One handed-over command line (on the queue's worker).
void secondInstance(App& a, const std::vector<std::string>& args, const std::string& wd);

}  // namespace app::instance

// The unsaved-changes guard of every path that would lose edits beyond a single tab: closing the
// window, quitting, and switching to another workspace. The first steps run on the UI thread; the
// question and its saves run on a worker, which reaches documents only through posted steps. Called
// by the host's close and quit handlers (through App::guardClose / guardQuit) and by opening a folder.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "ui/host_types.h"

namespace app {

struct DocsState;

// Worker: the unsaved question for `count` files with `hint` as its detail. 0 save all, 1 do not
// save, 2 cancel (also for a dismissed dialog or a loop that shuts down).
int askUnsaved(size_t count, const std::string& hint);
// UI thread: writes every modified document among `paths` in order; at the first failure shows
// "保存失败" with the path and the error and returns false (later documents are not written).
bool saveDocs(App& a, const std::vector<std::string>& paths);
// Worker: asks about `paths` before leaving, saves when asked, then on the UI thread clears
// exitPending and, when leaving is confirmed, runs `proceed`.
void exitAfterConfirm(const std::weak_ptr<DocsState>& docs, const std::vector<std::string>& paths,
                      std::function<void(App&)> proceed);

// The window's close request and the application's quit request: allowed once an exit is confirmed,
// refused silently while the question is open, allowed without modified documents; otherwise refused
// while the question is asked. A confirmed quit ends at once (child processes are still ended).
ui::Decision guardClose(App& a);
ui::Decision guardQuit(App& a);

// Opens another workspace in this window, asking first when documents are modified.
void switchRoot(App& a, const std::string& path);

}  // namespace app

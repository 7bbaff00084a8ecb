// The unsaved-changes guard of every path that would lose edits beyond a single tab: closing the
// window, quitting, and switching to another workspace. A document is unsaved when it is modified or
// its file was deleted outside (Doc::unsaved). The first steps run on the UI thread; the question
// runs on a worker, and the saves it asks for are queued from the UI thread, one after another. While
// writes are in flight the guard waits for them and then decides. Called by the host's close and
// quit handlers (through App::guardClose / guardQuit) and by opening a folder.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "ui/host_types.h"

namespace app {

struct DocsState;

// Worker: the unsaved question for `paths` with `hint` as its detail; one file is named, several are
// counted. 0 save, 1 do not save, 2 cancel (also for a dismissed dialog or a loop that shuts down).
int askUnsaved(const std::vector<std::string>& paths, const std::string& hint);
// UI thread: writes every unsaved document among `paths` in order, each after the previous one
// landed; at the first failure shows save.failed with the path and the error and calls done(false)
// (later documents are not written). done(true) when all were written.
void saveDocs(App& a, const std::vector<std::string>& paths, std::function<void(App&, bool)> done);
// Worker: asks about `paths` before leaving, saves when asked, then on the UI thread clears
// exitPending and, when leaving is confirmed, runs `proceed`.
void exitAfterConfirm(const std::weak_ptr<DocsState>& docs, const std::vector<std::string>& paths,
                      std::function<void(App&)> proceed);

// The window's close request and the application's quit request: allowed once an exit is confirmed,
// refused silently while the question is open, allowed without unsaved documents; otherwise refused
// while the question is asked. A confirmed quit ends at once (child processes are still ended).
ui::Decision guardClose(App& a);
ui::Decision guardQuit(App& a);

// Opens another workspace in this window, asking first when documents are unsaved.
void switchRoot(App& a, const std::string& path);

}  // namespace app

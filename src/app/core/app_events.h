// The application's events: what a capability subscribes to instead of a slot on App. Each event runs
// its subscribers phase by phase (events.h), so the order of the steps of switching workspaces, saving
// and shutting down is the order of the phases, written once. UI thread.
//
// Switching workspaces (App::setRoot): workspaceWillChange (Save: the old session; Stop: language
// servers, tasks, terminals; Reset: documents, tree, index), then the new root, then workspaceChanged
// (Load: run configurations, interpreter choices; Start: index, repository state, language servers;
// Restore: the session, pending restores and cursors; Announce: recent projects, menus).
// Shutting down (App::Close): willQuit (Save: session, history snapshots of modified documents; Stop:
// terminals, debugger, task, language servers, one after the other).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/core/events.h"
#include "ui/host_types.h"

namespace app {

struct Doc;
struct settings;

// Participants asked in phase order until one answers true: a will-save participant that takes the
// save over (formatting on save) and finishes it later; the rest are not asked.
template <class... Args>
class Offer {
 public:
  using Handler = std::function<bool(Args...)>;
  int subscribe(Phase phase, Handler handler) { return handlers_.subscribe(phase, wrap(std::move(handler))); }
  void unsubscribe(int token) { handlers_.unsubscribe(token); }
  // True when a participant took it.
  bool offer(Args... args) const {
    bool taken = false;
    handlers_.emit(&taken, args...);
    return taken;
  }

 private:
  static std::function<void(bool*, Args...)> wrap(Handler h) {
    return [h = std::move(h)](bool* taken, Args... args) {
      if (!*taken) *taken = h(args...);
    };
  }
  Event<bool*, Args...> handlers_;
};

// Guards asked in phase order: the first that refuses decides (it asks the user and repeats the
// request itself when leaving is confirmed).
class Guard {
 public:
  using Handler = std::function<ui::Decision()>;
  int subscribe(Phase phase, Handler handler) {
    return handlers_.subscribe(phase, [h = std::move(handler)](ui::Decision* d) {
      if (*d == ui::Decision::Allow) *d = h();
    });
  }
  ui::Decision ask() const {
    ui::Decision d = ui::Decision::Allow;
    handlers_.emit(&d);
    return d;
  }

 private:
  Event<ui::Decision*> handlers_;
};

// An entry of the workspace about to be renamed or moved (`from` → `to`, cleaned absolute paths).
// Participants that must change files along with the move (a Go package's imports) add a step to
// `apply`, run in order after the rename; a failing step makes the move roll back. `done` runs after
// every step succeeded (bringing open buffers in line with what the steps wrote).
struct EntryMove {
  std::string from;
  std::string to;
  std::vector<std::function<std::string()>> apply;  // each returns an error text, empty on success
  std::vector<std::function<void()>> done;
};

struct AppEvents {
  // The window is open and the host runs: second-instance listening, the command line's folder.
  Event<> started;
  Event<const std::string&> workspaceWillChange;  // the folder about to be opened
  Event<const std::string&> workspaceChanged;     // the folder now open
  Event<Doc&> docOpened;
  Offer<Doc&> docWillSave;  // true: the participant writes the document itself later
  Event<Doc&> docSaved;
  Event<Doc&> docReloaded;  // its text was replaced by the file's after a change outside
  Event<Doc&> docClosed;    // before the document is dropped
  Event<Doc&, const std::string&> docMoved;  // its file was renamed or moved; the old path
  Event<EntryMove&> entryWillMove;           // a tree entry is about to be renamed or moved
  Event<const settings&, const settings&> settingsChanged;  // before, now
  Event<bool> themeChanged;                                 // the chrome is light
  Event<> refreshRequested;                                 // forget cached directory listings
  Event<> layoutChanged;                 // sidebar, panel, page order or sizes changed by the user (the session)
  Event<const std::string&> outputLine;  // a line for the output panel
  Event<> willQuit;
  // The window's close button and the application's quit; unset: allowed.
  Guard canCloseWindow;
  Guard canQuit;
};

}  // namespace app

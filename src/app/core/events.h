// Typed notifications with explicit phases. A step of switching workspaces, saving or shutting down
// subscribes to its event with a phase; emitting runs the subscribers phase by phase (in the order of
// subscription within a phase), so the order of the steps is written once, in the Phase enums below.
// UI thread.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace app {

// The phases of every event, in the order they run.
enum class Phase {
  Save,      // keep what the old state needs (sessions, history snapshots)
  Stop,      // stop what runs against the old state (servers, tasks, terminals, debugger)
  Reset,     // drop the old state (documents, tree, index)
  Load,      // read the new state (run configurations, choices)
  Start,     // start what the new state needs (servers, repository state)
  Restore,   // bring back what the user had (session, pending restores, cursors)
  Announce,  // tell others (recent list, menus, title)
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns a token for unsubscribe.
  int subscribe(Phase phase, Handler handler) {
    const int token = ++lastToken_;
    subs_.push_back({phase, token, std::move(handler)});
    std::stable_sort(subs_.begin(), subs_.end(), [](const Sub& a, const Sub& b) { return a.phase < b.phase; });
    return token;
  }
  void unsubscribe(int token) {
    std::erase_if(subs_, [&](const Sub& s) { return s.token == token; });
  }
  // Runs every subscriber; one that subscribes or unsubscribes during the emit affects the next emit.
  void emit(Args... args) const {
    const std::vector<Sub> now = subs_;
    for (const Sub& s : now) s.handler(args...);
  }
  size_t size() const { return subs_.size(); }

 private:
  struct Sub {
    Phase phase;
    int token;
    Handler handler;
  };
  std::vector<Sub> subs_;
  int lastToken_ = 0;
};

}  // namespace app

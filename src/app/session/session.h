// The session capability: each workspace's tabs, cursors and layout saved to its session file when
// something notable changes (documents opened, closed or moved, the layout, the light choice, a
// workspace switch, quitting) and brought back when the workspace opens; the recent list kept up to
// date and shown on the welcome view. UI thread.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/session/session_files.h"
#include "app/session/session_state.h"

namespace app {
struct App;
struct Services;
}  // namespace app

namespace app::session {

// What the window's session capability holds between events.
struct State {
  bool restoring = false;  // a restore runs: the saves its reopened tabs would cause are skipped
  struct PendingCursor {
    uint64_t doc = 0;
    CursorState at;
  };
  std::vector<PendingCursor> pendingCursor;
  // What capabilities that do not exist yet own, written back as read: breakpoints, terminals and
  // the shell choice.
  SessionState carried;
  bool savePosted = false;
  std::optional<std::vector<RecentItem>> recent;  // the welcome view's list; read again after a switch
};

std::shared_ptr<State> install(Services& s);

// The session of the window's workspace as it is now.
SessionState captureSession(App& a, const State& st);
// Brings a session back (restoring set for its whole run); cursors wait in pendingCursor.
void applySession(App& a, State& st, const SessionState& s);
// Moves each pending cursor of a document still open, clamped to its text, and sets its scroll.
void applyPendingCursor(App& a, State& st);
// Writes the session now (nothing while restoring or with no workspace).
void saveNow(App& a, const State& st);

// Opens a recent workspace in this window through the unsaved-changes guard.
void switchWorkspace(App& a, const std::string& path);

}  // namespace app::session

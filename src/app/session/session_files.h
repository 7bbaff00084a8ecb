// The session files in the configuration folder: one session per workspace, "last.json" (the last
// workspace, for a start without arguments) and "recent.json" (the ten most recently opened
// workspaces). Every file is written atomically; a file that does not decode is logged, and kept
// aside as "….damaged" before anything is written over it. Blocking file I/O on small files: the UI
// thread. `dir` is the configuration folder (tests pass their own).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/session/session_state.h"

namespace app {

// Empty when the folder or the root is unknown.
std::string sessionPath(const std::string& dir, const std::string& root);

// The workspace's session; nullopt when there is none or it does not decode ("读取会话失败: %v").
std::optional<SessionState> loadSession(const std::string& dir, const std::string& root);
// Writes the session and then "last.json"; a failure is logged ("保存会话失败: %v") and "last.json"
// is left alone.
void saveSession(const std::string& dir, const SessionState& s);
// The root of "last.json" when it names an existing folder; empty otherwise.
std::string lastWorkspace(const std::string& dir);

struct RecentItem {
  std::string path;
  int64_t at = 0;  // nanoseconds since the Unix epoch when it was last opened
};

// Existing folders only, newest first, at most ten; a damaged file reads as empty
// ("读取最近项目失败: %v").
std::vector<RecentItem> loadRecent(const std::string& dir);
void saveRecent(const std::string& dir, const std::vector<RecentItem>& items);
// Puts `path` first with the time `now`, drops other entries for the same folder, keeps ten.
void addRecent(const std::string& dir, const std::string& path, int64_t now);
// The same folder after cleaning, with the system's case rules.
bool sameDir(const std::string& a, const std::string& b);

}  // namespace app

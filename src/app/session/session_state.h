// What a workspace remembers between runs: the record of its session file, its encoding (keys in a
// fixed order, empty lists left out, no tabs written as null) and a lenient decoding that ignores
// members of the wrong type and values out of range, so a hand-edited or older file restores what it
// can. Also the file's name for a workspace. Pure functions; any thread.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/json.h"
#include "util/result.h"

namespace app {

// A tab's caret (0-based line, byte column) and the editor's vertical scroll offset.
struct CursorState {
  int64_t line = 0;
  int64_t column = 0;
  double scrollY = 0;
};

// A decoded session. The layout fields are empty when the file did not hold a usable value; they are
// left as they are then. Breakpoints, terminals and the shell choice are carried as read.
struct SessionState {
  std::string root;
  std::vector<std::string> tabs;
  std::string active;
  util::json breakpoints = util::json::object();  // file path → list of stored breakpoints
  bool panel = false;
  std::optional<int> panelTab;          // 0–6
  std::optional<float> panelH;          // at least 80
  std::vector<int> panelOrder;          // normalised
  std::optional<bool> sidebar;
  std::optional<float> sidebarW;        // at least 190
  std::optional<int> panelKind;         // 0 project tree, 1 outline
  std::optional<bool> light;
  std::optional<int> shellIdx;          // 0–2
  std::vector<int> terms;
  int termIdx = 0;
  std::map<std::string, CursorState> cursors;
};

// The session file's text: keys in order, indented by two spaces.
std::string encodeSession(const SessionState& s);
// Fails only when the text is not a JSON object; anything inside that does not fit is ignored.
util::Result<SessionState> decodeSession(std::string_view text);

// The workspace key shared by the session and run files: the cleaned absolute path, lower-cased where
// the file system ignores case.
std::string workspaceKey(const std::string& root);
// "session-" + the first 6 bytes of the SHA-1 of the key in hexadecimal + ".json".
std::string sessionFileName(const std::string& root);

}  // namespace app

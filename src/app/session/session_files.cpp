// Reading and writing the session files (see session_files.h).
#include "app/session/session_files.h"

#include <algorithm>
#include <filesystem>

#include "app/damaged_copy.h"
#include "platform/doc_file.h"
#include "platform/paths.h"
#include "util/atomic_file.h"
#include "util/log.h"

namespace app {

namespace {

// Reads larger than 16 MiB are refused, so such a file counts as unreadable; the recent list keeps
// at most ten entries.
constexpr size_t kMaxFile = 16u << 20;
constexpr size_t kRecentMax = 10;

bool isDir(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Writes one of the session files; the old text is kept aside first when it does not decode.
util::Status writeKept(const std::string& dir, const std::string& path, const std::string& text,
                       const std::function<bool(std::string_view)>& decodes) {
  // Order: make the folder, keep a copy of the old text if it does not decode, then replace; each
  // failure returns before the later steps, so a failed copy means nothing is written.
  if (auto made = util::makeDirs(dir); !made) return made;
  if (auto kept = keepDamagedCopy(path, decodes); !kept) return kept;
  auto wrote = platform::replaceFile(path, text);
  if (!wrote) return wrote.failure();
  return {};
}

// Fails only when the text is not JSON or not an array; entries that are not objects or have an
// empty path are skipped, and a missing "at" reads as 0.
util::Result<std::vector<RecentItem>> decodeRecent(std::string_view text) {
  auto parsed = util::parseJson(text);
  if (!parsed) return util::Error{parsed.error()};
  if (!parsed->is_array()) return util::fail("recent: not a JSON array");
  std::vector<RecentItem> out;
  for (const util::json& item : *parsed) {
    if (!item.is_object()) continue;
    RecentItem r{util::stringOr(item, "path"), util::intOr(item, "at", 0)};
    if (!r.path.empty()) out.push_back(std::move(r));
  }
  return out;
}

std::string recentPath(const std::string& dir) { return dir.empty() ? "" : platform::joinPath(dir, "recent.json"); }
std::string lastPath(const std::string& dir) { return dir.empty() ? "" : platform::joinPath(dir, "last.json"); }

}  // namespace

// Also empty when the name cannot be made, so both loadSession and saveSession then do nothing.
std::string sessionPath(const std::string& dir, const std::string& root) {
  if (dir.empty() || root.empty()) return {};
  std::string name = sessionFileName(root);
  return name.empty() ? "" : platform::joinPath(dir, name);
}

std::optional<SessionState> loadSession(const std::string& dir, const std::string& root) {
  const std::string path = sessionPath(dir, root);
  if (path.empty()) return std::nullopt;
  auto text = util::readFile(path, kMaxFile);
  if (!text) return std::nullopt;  // missing or unreadable: nothing remembered
  auto s = decodeSession(*text);
  if (!s) {
    util::logf("读取会话失败: %v", s.error());
    return std::nullopt;
  }
  return std::move(*s);
}

void saveSession(const std::string& dir, const SessionState& s) {
  const std::string path = sessionPath(dir, s.root);
  if (path.empty()) return;
  // The check passed to writeKept keeps a copy of a session file that does not decode before it is
  // overwritten.
  auto st = writeKept(dir, path, encodeSession(s), [](std::string_view t) { return decodeSession(t).ok(); });
  if (!st) {
    util::logf("保存会话失败: %v", st.error());
    return;
  }
  // One line; its errors are ignored.
  (void)platform::replaceFile(lastPath(dir), util::dumpJson(util::json{{"root", s.root}}));
}

std::string lastWorkspace(const std::string& dir) {
  if (dir.empty()) return {};
  auto text = util::readFile(lastPath(dir), kMaxFile);
  if (!text) return {};
  auto j = util::parseJson(*text);
  if (!j) return {};
  // A folder that has since been removed or renamed gives an empty result.
  std::string root = util::stringOr(*j, "root");
  return isDir(root) ? root : "";
}

std::vector<RecentItem> loadRecent(const std::string& dir) {
  if (dir.empty()) return {};
  auto text = util::readFile(recentPath(dir), kMaxFile);
  if (!text) return {};
  auto items = decodeRecent(*text);
  if (!items) {
    util::logf("读取最近项目失败: %v", items.error());
    return {};
  }
  // Missing folders are dropped, then a stable sort puts the newest first (equal times keep file
  // order), then the list is cut; twelve existing folders give the ten newest.
  std::vector<RecentItem> out;
  for (auto& r : *items)
    if (isDir(r.path)) out.push_back(std::move(r));
  std::stable_sort(out.begin(), out.end(), [](const RecentItem& a, const RecentItem& b) { return a.at > b.at; });
  if (out.size() > kRecentMax) out.resize(kRecentMax);
  return out;
}

void saveRecent(const std::string& dir, const std::vector<RecentItem>& items) {
  if (dir.empty()) return;
  util::ordered_json arr = util::ordered_json::array();
  for (const RecentItem& r : items) arr.push_back(util::ordered_json{{"path", r.path}, {"at", r.at}});
  auto st = writeKept(dir, recentPath(dir), util::dumpJson(arr, 2),
                      [](std::string_view t) { return decodeRecent(t).ok(); });
  if (!st) util::logf("保存最近项目失败: %v", st.error());
}

// The new entry goes first; loadRecent already dropped missing folders and sorted the rest, and
// sameDir drops the same folder spelled differently. Example: A, B, C with B added gives B (now),
// A, C.
void addRecent(const std::string& dir, const std::string& path, int64_t now) {
  if (path.empty()) return;
  const std::string clean = platform::cleanPath(path);
  std::vector<RecentItem> list{{clean, now}};
  for (RecentItem& r : loadRecent(dir))
    if (!sameDir(r.path, clean)) list.push_back(std::move(r));
  if (list.size() > kRecentMax) list.resize(kRecentMax);
  saveRecent(dir, list);
}

bool sameDir(const std::string& a, const std::string& b) { return platform::samePath(a, b); }

}  // namespace app

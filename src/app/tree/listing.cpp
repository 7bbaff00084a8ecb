// Directory listings of the project tree (see listing.h).
#include "app/tree/listing.h"

#include <algorithm>
#include <filesystem>

#include "platform/paths.h"
#include "util/strings.h"

namespace app::tree {
namespace fs = std::filesystem;

// The caller chooses the kind. Folders match whole names and files match a prefix or suffix, all
// case-sensitive, so "Node_modules" or "app.EXE" stays visible.
bool hiddenName(std::string_view name, EntryKind kind) {
  if (kind == EntryKind::Dir)
    return name == ".git" || name == ".idea" || name == ".corvo" || name == ".tarnwood" || name == "node_modules";
  return name.starts_with("__debug_bin") || name.ends_with(".exe") || name.ends_with(".test");
}


// Sorts pairs of lower-cased name and index, so each name is lower-cased only once, then moves the
// entries into the new order. Example: files "b", "A", "a" and folder "z" give z, A, a, b; "A"
// comes before "a" because its byte value is lower.
void sortEntries(std::vector<Entry>& entries) {
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(util::toLowerAscii(entries[i].name), i);
  std::sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
    const Entry& a = entries[x.second];
    const Entry& b = entries[y.second];
    // When exactly one of the two is a folder, the folder sorts first.
    if (a.dir != b.dir) return a.dir;
    if (x.first != y.first) return x.first < y.first;
    return a.name < b.name;
  });
  std::vector<Entry> out;
  out.reserve(entries.size());
  for (const auto& k : keys) out.push_back(std::move(entries[k.second]));
  entries = std::move(out);
}

// An error opening the folder or advancing the iterator ends the loop and keeps the entries read
// so far. A per-entry error is ignored, and that check then reads as false.
std::vector<Entry> readFolder(const std::string& folder) {
  std::vector<Entry> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    Entry e;
    e.name = it->path().filename().string();
    e.link = it->is_symlink(e2);
    e.dir = it->is_directory(e2);  // follows a link: a link to a folder lists as a folder
    if (hiddenName(e.name, e.dir ? EntryKind::Dir : EntryKind::File)) continue;
    e.path = platform::joinPath(folder, e.name);
    out.push_back(std::move(e));
  }
  sortEntries(out);
  return out;
}

// Keyed by the exact folder string, so two spellings of one folder are read and cached separately.
// The returned reference stays valid until forget(), because map entries do not move.
const std::vector<Entry>& Listings::entries(const std::string& folder) {
  auto it = dirs_.find(folder);
  if (it == dirs_.end()) it = dirs_.emplace(folder, readFolder(folder)).first;
  return it->second;
}

}  // namespace app::tree

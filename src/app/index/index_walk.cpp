// The index's workspace walk (see index_walk.h).
#include "app/index/index_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace app::index {
namespace fs = std::filesystem;

bool isBuiltinSkipDir(std::string_view name) {
  // Exact comparison: ".Git" or "build2" is entered.
  static constexpr std::string_view kNames[] = {".git", ".idea",  ".corvo", ".tarnwood", "node_modules", "vendor",
                                                "dist", "build", "out",    "target",    ".next"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

bool skipFile(std::string_view name, std::string_view rel, const std::optional<util::IgnoreRules>& rules) {
  // The name checks come before the rules, so these files are left out even when no rules were
  // loaded.
  if (name.starts_with("__debug_bin") || name.ends_with(".exe") || name.ends_with(".test")) return true;
  return util::ignored(rules, rel, util::EntryKind::File);
}

bool skipDir(std::string_view name, std::string_view rel, const std::optional<util::IgnoreRules>& rules) {
  return isBuiltinSkipDir(name) || util::ignored(rules, rel, util::EntryKind::Dir);
}

namespace {

enum class Kind { File, Dir, Other };

struct Entry {
  std::string name;
  Kind kind;
};

// A folder's entries sorted by name bytes. A link counts as what it points to, except that a link
// to a folder is left out: entering it could loop (`loop -> ..`) and it is not a file.
std::vector<Entry> readSorted(const fs::path& dir) {
  std::vector<Entry> out;
  std::error_code ec;
  // A folder that cannot be opened sets ec and yields an empty list; an error while advancing ends
  // the listing with what was read so far.
  fs::directory_iterator it(dir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // A per-entry error makes the check false, so such an entry stays Other and is dropped.
    std::error_code e2;
    const bool link = it->is_symlink(e2);
    Kind k = Kind::Other;
    if (it->is_directory(e2)) {
      // is_directory follows links, so the link test decides; a link to a regular file passes
      // is_regular_file and is kept as a File.
      k = link ? Kind::Other : Kind::Dir;
    } else if (it->is_regular_file(e2)) {
      k = Kind::File;
    }
    if (k == Kind::Other) continue;
    out.push_back({it->path().filename().string(), k});
  }
  // std::string's < compares bytes, so "B" sorts before "a".
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

struct Walker {
  const std::optional<util::IgnoreRules>& rules;
  size_t limit;
  // rules is a reference, so the caller's rules must outlive the walk; the result is moved out
  // once the walk ends.
  WalkResult result;

  // False once the limit is passed.
  bool walk(const fs::path& dir, const std::string& relDir) {
    for (const Entry& e : readSorted(dir)) {
      // Example: relDir "src" and name "main.cpp" give "src/main.cpp"; at the root the name stands
      // alone.
      std::string rel = relDir.empty() ? e.name : relDir + "/" + e.name;
      if (e.kind == Kind::Dir) {
        if (skipDir(e.name, rel, rules)) continue;
        // A false from a subfolder unwinds every level without visiting any further entry.
        if (!walk(dir / e.name, rel)) return false;
        continue;
      }
      if (skipFile(e.name, rel, rules)) continue;
      result.files.push_back(std::move(rel));
      // The check follows the push: with limit 20000 the 20001st file is kept, truncated is set
      // and the walk stops.
      if (result.files.size() > limit) {
        result.truncated = true;
        return false;
      }
    }
    return true;
  }
};

}  // namespace

WalkResult walkWorkspace(const std::string& root, const std::optional<util::IgnoreRules>& rules, size_t limit) {
  Walker w{rules, limit, {}};
  // An empty root yields no files and truncated false.
  if (!root.empty()) w.walk(fs::path(root), "");
  return std::move(w.result);
}

}  // namespace app::index

// The walk that lists a workspace's files for the index: which folders and files it leaves out (the
// built-in folder names, debug binaries, executables, test binaries and the ".gitignore" rules), in
// which order it visits them (each folder's entries by name bytes, so a walk cut at the file limit
// keeps the same files every time), and the limit itself. Links to folders are neither entered nor
// listed. Pure file-system reads; any thread (the index worker, text search's worker).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/ignore_rules.h"

namespace app::index {

// Files kept before the walk stops: one more than this many is the truncated list.
inline constexpr size_t kFileLimit = 20000;

// The folder names never entered, compared exactly.
bool isBuiltinSkipDir(std::string_view name);
// A file left out by its name (debug binaries, ".exe", ".test") or by the rules (`rel` with "/").
bool skipFile(std::string_view name, std::string_view rel, const std::optional<util::IgnoreRules>& rules);
// A folder other than the root that is not entered.
bool skipDir(std::string_view name, std::string_view rel, const std::optional<util::IgnoreRules>& rules);

struct WalkResult {
  std::vector<std::string> files;  // relative to the root, "/" separated, in walk order
  bool truncated = false;          // more than kFileLimit files were found; the walk stopped
};

// Walks `root` depth first, each folder's entries in byte order of their names. Unreadable entries
// are skipped. Stops once more than `limit` files were kept.
WalkResult walkWorkspace(const std::string& root, const std::optional<util::IgnoreRules>& rules,
                         size_t limit = kFileLimit);

}  // namespace app::index

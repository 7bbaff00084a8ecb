// File operations of the project tree: creating a file without ever replacing one, renaming without
// replacing the target, moving to the desktop's trash and removing a tree for good without following
// symbolic links. Any thread; called by the tree's file operations (app/file_ops).
#pragma once
#include <string>
#include <string_view>

#include "util/result.h"

namespace platform {

// Creates `path` with mode 0644 holding `bytes`; an existing entry of that name is an error and is
// left untouched. The parent folder must exist.
util::Status createFileExclusive(const std::string& path, std::string_view bytes);

// Creates the folder and its missing parents (mode 0755); an existing folder is fine.
util::Status createFolders(const std::string& path);

enum class RenameOutcome { Renamed, TargetExists, Failed };

struct RenameResult {
  RenameOutcome outcome = RenameOutcome::Failed;
  std::string error;  // the system's words when Failed
};

// Renames `from` to `to` only when nothing named `to` exists (checked by the system in the same
// step). Where the system cannot rename without replacing, the rename fails with a clear error
// instead of risking a replace. Parent folders are not created.
RenameResult renameNoReplace(const std::string& from, const std::string& to);

// True when both paths name the same existing entry (same device and file number), without
// following a final symbolic link.
bool sameEntry(const std::string& a, const std::string& b);

// True when something (a dangling symbolic link included) is named `path`.
bool entryExists(const std::string& path);
// True when `path` is a folder (not a link to one).
bool folderExists(const std::string& path);

// Moves the entry to the desktop's trash so it can be restored: the freedesktop trash of the user
// ($XDG_DATA_HOME/Trash) or, for an entry on another device, that mount's own .Trash-<uid>.
util::Status moveToTrash(const std::string& path);

// Removes the entry and, for a folder, everything under it. A symbolic link is removed itself; what
// it points to is never touched. Stops at the first failure with the system's words.
util::Status removeTree(const std::string& path);

}  // namespace platform

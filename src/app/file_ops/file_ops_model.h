// The tree's file operations as plain functions over the file system: the Go package name and file
// templates of a new file, creating an entry, the target of a rename and the rename itself, path
// remapping after a move, containment of open documents in deleted paths and the delete question's
// text. No ImGui; the dialogs and commands (file_ops.h) call these. Any thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace app::file_ops {

// The name in lower case ends with ".go".
bool isGoFile(std::string_view name);
// A Go package name from a folder name: lower case, letters, digits and "_" only, "main" when
// nothing is left, "_" in front of a leading digit.
std::string packageName(std::string_view name);
// "main" for main.go, otherwise the package name of the file's folder.
std::string goPackageName(const std::string& path);
// The runnable example of a new Go file in that file's package.
std::string goFileTemplate(const std::string& path);

enum class EntryKind { File, Folder };
enum class GoExample { Without, With };

struct NewEntry {
  std::string dir;  // the folder the entry is created in
  std::string name;  // as typed
  EntryKind kind = EntryKind::File;
  GoExample example = GoExample::With;
};

enum class CreateOutcome { Nothing, BadName, Failed, Created };

struct CreateResult {
  CreateOutcome outcome = CreateOutcome::Nothing;
  std::string path;     // the new entry when Created
  std::string message;  // the output line for BadName and Failed
};

// Creates the entry: a folder with its parents, a file (its folder first) with the Go content where
// it is a Go file. An existing file is never replaced: its name is an error.
CreateResult createEntry(const NewEntry& e);

// The target of renaming `path` to the typed `name`: a relative name (sub-paths allowed) is taken
// from the entry's folder; the result is cleaned. Empty for an empty name.
std::string renameTarget(const std::string& path, std::string_view name);

enum class RenameOutcome { Renamed, TargetExists, Failed };
struct RenameResult {
  RenameOutcome outcome = RenameOutcome::Failed;
  std::string message;  // the alert text for TargetExists and Failed
};
// Renames without ever replacing an entry; a change of letter case only, on a file system where the
// target is the same file, goes through a temporary "<path>.renaming" name.
RenameResult renameEntry(const std::string& path, const std::string& target);

// `p` moved along with `from` → `to`: the new path and true, or `p` and false when it is not `from`
// and does not lie under it.
std::pair<std::string, bool> remapPath(const std::string& p, const std::string& from, const std::string& to);

// True when `p` is one of `paths` or lies inside one (by whole path components).
bool underAny(const std::string& p, const std::vector<std::string>& paths);

// The delete question for these paths, with the hint about the trash appended.
std::string deleteQuestion(const std::vector<std::string>& paths);

// Removes each path for good; the errors of the ones that failed, in order (the others go on).
std::vector<std::string> deleteForGood(const std::vector<std::string>& paths);
// Moves each path to the trash, stopping at the first error.
util::Status trashAll(const std::vector<std::string>& paths);

// Of the open documents' paths, those to close after deleting `paths`: inside a deleted path and
// really gone from the disk (a failed removal leaves its files, and their tabs, in place).
std::vector<std::string> docsToClose(const std::vector<std::string>& docPaths, const std::vector<std::string>& paths);

}  // namespace app::file_ops

// The project tree's file operations as commands: new file and folder (with their dialog), rename
// and move (with its dialog; open tabs follow), delete to the trash or for good. They act on the
// tree's selection (Workbench::tree) and are listed in the menus "tree.context" and "tree.newEntry".
// UI thread; installed once by capabilities.cpp.
#pragma once
#include <string>
#include <vector>

namespace app {
struct App;
struct Services;
}  // namespace app

namespace app::file_ops {

enum class EntryKind;

void install(Services& s);

// What the commands act on: the selected paths in sorted order, and the folder a new entry goes in
// (the one selected folder, the one selected file's folder, or the workspace root).
std::vector<std::string> selectedTargets(const App& a);
std::string newEntryFolder(const App& a);

// The steps behind the commands, for the tree's own calls.
void beginNew(App& a, const std::string& dir, EntryKind kind);
void beginRename(App& a, const std::string& path);
// Asks how to delete the paths, then moves them to the trash or removes them for good.
void deletePaths(App& a, const std::vector<std::string>& paths);

// The open documents, the tree's expanded folders and its selection follow a rename of `from`.
void afterRename(App& a, const std::string& from, const std::string& to);
// Removes the paths for good: each failure goes to the output panel, then the tabs of files really
// gone close, the selection clears and the tree refreshes.
void deleteForGoodAndClose(App& a, const std::vector<std::string>& paths);

}  // namespace app::file_ops

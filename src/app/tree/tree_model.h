// The project tree's behaviour over its state (workbench/tree_state.h) and the cached listings: the
// visible rows in display order, plain/Ctrl/Shift clicks, range selection, the context menu's
// targets, revealing a file, collapsing and expanding all. Plain C++, no drawing; UI thread. Called
// by the tree view and the tree's commands, and tested without the test host.
#pragma once
#include <string>
#include <vector>

#include "app/tree/listing.h"
#include "app/workbench/tree_state.h"

namespace app::tree {

// Every shown path under `root` in display order: depth first, a folder's children after it when it
// is expanded.
std::vector<std::string> visiblePaths(TreeState& t, Listings& l, const std::string& root);

enum class ClickMod { Plain, Ctrl, Shift };
enum class Activate { No, Yes };

// A click on a row. Plain: selects only the path (the anchor) and asks the caller to activate it
// (toggle the folder, open the file). Ctrl: toggles the path in the selection, makes it the anchor.
// Shift: selects the visible range from the anchor to the path.
Activate click(TreeState& t, Listings& l, const std::string& root, const std::string& path, ClickMod mod);
// Selects the visible rows between the anchor and `path`, both included; only `path` (as the new
// anchor) when either is not visible.
void selectRange(TreeState& t, Listings& l, const std::string& root, const std::string& path);
// The selection, sorted, when `path` is selected; otherwise `path` alone.
std::vector<std::string> targetsFor(const TreeState& t, const std::string& path);
// The row is drawn as selected: in the selection and a folder, or one of several selected.
bool selEmphasis(const TreeState& t, const std::string& path, EntryKind kind);

// Expands every folder from `file`'s folder up to `root` and marks the file to be scrolled to and
// selected. False (nothing changed) when the file does not lie within the root by whole components.
bool revealFile(TreeState& t, const std::string& root, const std::string& file);

void collapseAll(TreeState& t);

// Folders opened by one expand-all at most, so a huge tree cannot hold the window up.
inline constexpr size_t kExpandAllCap = 2000;
inline constexpr int kExpandAllDepth = 10;
struct ExpandResult {
  size_t opened = 0;
  bool capped = false;  // stopped at kExpandAllCap
};
// Expands the shown folders under `root` down to kExpandAllDepth levels, never entering a symbolic
// link, stopping after `cap` folders.
ExpandResult expandAll(TreeState& t, Listings& l, const std::string& root, size_t cap = kExpandAllCap);

}  // namespace app::tree

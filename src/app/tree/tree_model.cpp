// The project tree's behaviour (see tree_model.h).
#include "app/tree/tree_model.h"

#include <algorithm>
#include <cstddef>

#include "platform/paths.h"

namespace app::tree {
namespace {

// Depth-first in listing order, with each entry added before its children. try_emplace records
// each shown folder that has not been seen as closed and leaves existing state alone, so every
// visible folder gets an entry in t.open.
void walk(TreeState& t, Listings& l, const std::string& folder, std::vector<std::string>& out) {
  for (const Entry& e : l.entries(folder)) {
    out.push_back(e.path);
    if (!e.dir) continue;
    auto [it, added] = t.open.try_emplace(e.path, false);
    if (it->second) walk(t, l, e.path, out);
  }
}

// Compares with samePath and returns the first match, or -1 when the path is not visible.
std::ptrdiff_t indexOf(const std::vector<std::string>& paths, const std::string& p) {
  for (size_t i = 0; i < paths.size(); ++i)
    if (platform::samePath(paths[i], p)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

}  // namespace

std::vector<std::string> visiblePaths(TreeState& t, Listings& l, const std::string& root) {
  std::vector<std::string> out;
  if (!root.empty()) walk(t, l, root, out);
  return out;
}

// Ctrl toggles the path in the selection and moves the anchor there; Shift selects a range. Only a
// plain click replaces the selection with the path and reports that the row should be activated.
Activate click(TreeState& t, Listings& l, const std::string& root, const std::string& path, ClickMod mod) {
  switch (mod) {
    case ClickMod::Ctrl:
      if (!t.sel.erase(path)) t.sel.insert(path);
      t.selAnchor = path;
      return Activate::No;
    case ClickMod::Shift: selectRange(t, l, root, path); return Activate::No;
    case ClickMod::Plain: break;
  }
  t.sel = {path};
  t.selAnchor = path;
  return Activate::Yes;
}

// The anchor is left in place, so repeated Shift-clicks grow from the same row. Example: anchor at
// row 2, click row 5 selects rows 2 to 5; a next click on row 0 selects rows 0 to 2. If the anchor
// or the path is not visible, only the path is selected.
void selectRange(TreeState& t, Listings& l, const std::string& root, const std::string& path) {
  const std::vector<std::string> paths = visiblePaths(t, l, root);
  const std::ptrdiff_t to = indexOf(paths, path);
  const std::ptrdiff_t from = t.selAnchor.empty() ? -1 : indexOf(paths, t.selAnchor);
  if (to < 0 || from < 0) {
    t.sel = {path};
    t.selAnchor = path;
    return;
  }
  t.sel.clear();
  for (std::ptrdiff_t i = std::min(from, to); i <= std::max(from, to); ++i) t.sel.insert(paths[static_cast<size_t>(i)]);
}

// A click inside the selection targets the whole selection; a click outside it targets that path
// alone.
std::vector<std::string> targetsFor(const TreeState& t, const std::string& path) {
  if (t.sel.contains(path)) return {t.sel.begin(), t.sel.end()};  // a std::set is sorted
  return {path};
}

// A selected folder is always emphasised, while a selected file is emphasised only when something
// else is selected too.
bool selEmphasis(const TreeState& t, const std::string& path, EntryKind kind) {
  return t.sel.contains(path) && (kind == EntryKind::Dir || t.sel.size() > 1);
}

// Returns false for a file outside the root or equal to it. Otherwise it opens each folder from
// the file's parent up to the root, inclusive. It stops at the root, or where parentPath stops
// changing so it cannot loop at the top of the filesystem.
bool revealFile(TreeState& t, const std::string& root, const std::string& file) {
  if (root.empty() || file.empty()) return false;
  const std::string r = platform::cleanPath(root);
  const std::string f = platform::cleanPath(file);
  if (!platform::within(f, r) || platform::samePath(f, r)) return false;
  std::string at = platform::parentPath(f);
  while (platform::within(at, r)) {
    t.open[at] = true;
    if (platform::samePath(at, r)) break;
    const std::string up = platform::parentPath(at);
    if (up == at) break;
    at = up;
  }
  t.revealPath = f;
  t.revealPending = true;
  t.sel = {f};
  t.selAnchor = f;
  return true;
}

// Keeps every entry and only marks it closed, so the folders stay known to the tree.
void collapseAll(TreeState& t) {
  for (auto& [path, open] : t.open) open = false;
}

namespace {
// Links are skipped so that looping links are never followed; the root is depth 0. The cap is
// checked before each open, so at most cap folders are opened. Example: with cap 2 and three
// subfolders, two are opened, the third sets capped and the walk stops.
void expandDir(TreeState& t, Listings& l, const std::string& folder, int depth, size_t cap, ExpandResult& r) {
  if (depth > kExpandAllDepth) return;
  for (const Entry& e : l.entries(folder)) {
    if (!e.dir || e.link) continue;
    if (r.opened >= cap) {
      r.capped = true;
      return;
    }
    t.open[e.path] = true;
    ++r.opened;
    expandDir(t, l, e.path, depth + 1, cap, r);
    if (r.capped) return;
  }
}
}  // namespace

// An empty root opens nothing and returns zero opened, not capped.
ExpandResult expandAll(TreeState& t, Listings& l, const std::string& root, size_t cap) {
  ExpandResult r;
  if (!root.empty()) expandDir(t, l, root, 0, cap, r);
  return r;
}

}  // namespace app::tree

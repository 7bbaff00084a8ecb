// The project tree's expansion and selection state: which directories are expanded, the selected
// paths with their anchor, and the row to scroll into view on the next frame. Plain data held by the
// workbench (Workbench::tree); the tree view draws from it, the breadcrumb and "reveal" commands set
// it. Paths are cleaned absolute paths. UI thread.
#pragma once
#include <map>
#include <set>
#include <string>

namespace app {

struct TreeState {
  std::map<std::string, bool> open;  // expanded flag of each directory drawn or revealed so far
  std::set<std::string> sel;         // the selected rows
  std::string selAnchor;             // where a range selection starts
  std::string revealPath;            // the row to scroll into view
  bool revealPending = false;        // revealPath has not been scrolled to yet
  std::string menuPath;              // the row the context menu ("tree.context") was opened on
  bool menuIsDir = false;            // that row is a directory
};

}  // namespace app

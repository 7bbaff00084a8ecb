// The breadcrumb's model: a document path cut into crumbs relative to the open folder, and revealing
// a directory in the project tree (its ancestors inside the folder expanded, it alone selected).
// Containment is by whole path components with the system's case rules. Pure apart from the
// TreeState it is given; UI thread for that. Called by the breadcrumb view and its tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/workbench/tree_state.h"

namespace app::breadcrumb {

struct Crumb {
  std::string name;  // the segment as shown
  std::string path;  // the absolute path up to and including it
};

// The parts of `path` relative to `folder` when the folder is set and the path lies inside it
// ("." and empty parts skipped), each with its absolute path; otherwise one crumb: the base name
// with the whole path.
std::vector<Crumb> crumbSegments(std::string_view folder, std::string_view path);

// Expands every directory from `dir` up to (not including) `folder` and selects exactly `dir`.
// Nothing when either is empty. A directory outside the folder is selected but nothing expands.
void revealDir(TreeState& tree, std::string_view folder, std::string_view dir);

}  // namespace app::breadcrumb

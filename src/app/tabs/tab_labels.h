// Tab labels: a document's base name, or, when another open document has the same base name
// (letter case ignored), the shortest trailing part of its path that no such document shares.
// Pure functions; any thread. Called by the tab strip and the overflow list.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace app::tabs {

// The last k segments of `path` ("\" read as "/") for the smallest k >= 2 that no other path of
// `others` with the same base name ends in (letter case ignored); the whole path joined with "/"
// when no k works.
std::string shortestUniqueSuffix(std::string_view path, const std::vector<std::string>& others);

// The label of every path of `paths` (the open documents in tab order), in the same order.
std::vector<std::string> tabLabels(const std::vector<std::string>& paths);

}  // namespace app::tabs

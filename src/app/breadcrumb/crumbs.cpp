// The breadcrumb's model (see crumbs.h).
#include "app/breadcrumb/crumbs.h"

#include "platform/paths.h"
#include "util/strings.h"

namespace app::breadcrumb {
namespace {

// Splits on the system separator and drops empty parts and "."; a leading "/" yields an empty
// first part that is dropped.
std::vector<std::string> components(const std::string& cleaned) {
  std::vector<std::string> out;
  for (std::string& part : util::split(cleaned, std::string(1, platform::pathSeparator())))
    if (!part.empty() && part != ".") out.push_back(std::move(part));
  return out;
}

}  // namespace

std::vector<Crumb> crumbSegments(std::string_view folder, std::string_view path) {
  const std::string p = platform::cleanPath(path);
  if (!folder.empty()) {
    const std::string f = platform::cleanPath(folder);
    if (platform::within(p, f)) {
      const std::vector<std::string> fc = components(f), pc = components(p);
      std::vector<Crumb> out;
      std::string at = f;
      // Starts after the folder's own components, which within() guarantees are a prefix of the
      // path. With f "/w" and p "/w/src/a.cpp" this gives src → "/w/src", then a.cpp →
      // "/w/src/a.cpp".
      for (size_t i = fc.size(); i < pc.size(); ++i) {
        at = platform::joinPath(at, pc[i]);
        out.push_back({pc[i], at});
      }
      // A path equal to the folder produces no crumbs and falls through to the single base-name
      // crumb.
      if (!out.empty()) return out;
    }
  }
  return {{platform::baseName(p), p}};
}

void revealDir(TreeState& tree, std::string_view folder, std::string_view dir) {
  if (dir.empty() || folder.empty()) return;
  const std::string f = platform::cleanPath(folder);
  const std::string d = platform::cleanPath(dir);
  std::string at = d;
  while (platform::within(at, f) && !platform::samePath(at, f)) {
    tree.open[at] = true;
    const std::string up = platform::parentPath(at);
    // Without this check, parentPath returning its input at a root would make the loop spin
    // forever.
    if (up == at) break;  // the top of the volume
    at = up;
  }
  // The selection is replaced even when dir lies outside the folder.
  tree.sel = {d};
  tree.selAnchor = d;
}

}  // namespace app::breadcrumb

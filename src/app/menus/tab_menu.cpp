// The tab menu's commands (see tab_menu.h). Closing goes through closeDocs: one unsaved question for
// the whole set.
#include "app/menus/tab_menu.h"

#include <algorithm>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/docs/save.h"
#include "i18n/catalog.h"

namespace app::menus {

// Scans every open document. `index` is the position of the last document whose path matches;
// `total` is their number; `saved` counts every document not marked unsaved, not only those near
// the tab. Example: docs [a, b (unsaved), c] with path c gives {2, 3, 2}. A path matching no
// document, such as an empty active path, gives nullopt.
std::optional<TabCounts> tabCountsOf(App& a, const std::string& path) {
  std::optional<TabCounts> out;
  int saved = 0;
  for (size_t i = 0; i < a.docs.size(); ++i) {
    if (a.docs[i]->path == path) out = TabCounts{static_cast<int>(i), static_cast<int>(a.docs.size()), 0};
    if (!a.docs[i]->unsaved()) ++saved;
  }
  // `saved` is filled in after the loop because the count is only complete once every document has
  // been seen.
  if (out) out->saved = saved;
  return out;
}

// `from` below 0 becomes 0 and `to` past the last document becomes the last; `from` greater than
// `to` yields an empty list. Example: with 3 docs, (0, -1) gives nothing and (1, 5) gives docs 1
// and 2.
std::vector<std::string> pathsBetween(App& a, int from, int to) {
  std::vector<std::string> out;
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(a.docs.size()) - 1);
  for (int i = from; i <= to; ++i) out.push_back(a.docs[static_cast<size_t>(i)]->path);
  return out;
}

namespace {

std::vector<std::string> savedPaths(App& a) {
  std::vector<std::string> out;
  for (const auto& d : a.docs)
    if (!d->unsaved()) out.push_back(d->path);
  return out;
}

// Leaves out every document with this path, so duplicates of the active path are kept open too.
std::vector<std::string> otherPaths(App& a, const std::string& path) {
  std::vector<std::string> out;
  for (const auto& d : a.docs)
    if (d->path != path) out.push_back(d->path);
  return out;
}

// Hands a set of tabs to the closing procedure; nothing for an empty set.
void closeSet(App& a, std::vector<std::string> paths) {
  if (!paths.empty()) closeDocs(a, paths);
}

}  // namespace

void installTabMenu(Services& s) {
  App& a = s.app;
  CommandRegistry& c = s.commands;
  // Recomputed from `a.active` on every call, so titles and visibility follow the tab that is
  // active when the menu is drawn. Copies of `counts` carry the captured App reference with them.
  auto counts = [&a] { return tabCountsOf(a, a.active); };
  // Shared by the commands that act on the active tab: they are enabled only while its path is an
  // open document.
  auto have = [counts] { return counts().has_value(); };
  c.add({.id = "tabs.close",
         .titleKey = "ctx.tab.close",
         .icon = "",
         .run = [&a] { closeSet(a, {a.active}); },
         .enabled = have});
  c.add({.id = "tabs.closeLeft",
         .titleKey = "ctx.tab.closeLeft",
         .icon = "",
         .run = [&a, counts] {
           // For a tab at index n this closes docs 0 to n-1; on the first tab the set is empty and
           // closeSet does nothing. The title shows n, e.g. 2 for the third tab.
           if (auto n = counts()) closeSet(a, pathsBetween(a, 0, n->index - 1));
         },
         .enabled = have,
         .title = [counts] { return i18n::Tf("ctx.tab.closeLeft", counts().value_or(TabCounts{}).index); },
         .shown = [counts] { return counts().value_or(TabCounts{}).index > 0; }});
  c.add({.id = "tabs.closeRight",
         .titleKey = "ctx.tab.closeRight",
         .icon = "",
         .run = [&a, counts] {
           if (auto n = counts()) closeSet(a, pathsBetween(a, n->index + 1, n->total - 1));
         },
         .enabled = have,
         .title = [counts] {
           const TabCounts n = counts().value_or(TabCounts{});
           // The count to the right is total - index - 1. Example: index 1 of 4 gives 2, the same
           // docs 2 and 3 that run closes.
           return i18n::Tf("ctx.tab.closeRight", n.total - n.index - 1);
         },
         .shown = [counts] {
           const TabCounts n = counts().value_or(TabCounts{});
           // Hidden on the last tab, where the count would be 0.
           return n.index < n.total - 1;
         }});
  c.add({.id = "tabs.closeOthers",
         .titleKey = "ctx.tab.closeOthers",
         .icon = "",
         .run = [&a] { closeSet(a, otherPaths(a, a.active)); },
         .enabled = have,
         .title = [counts] { return i18n::Tf("ctx.tab.closeOthers", counts().value_or(TabCounts{}).total - 1); },
         .shown = [counts] { return counts().value_or(TabCounts{}).total > 1; }});
  c.add({.id = "tabs.closeAll",
         .titleKey = "ctx.tab.closeAll",
         .icon = "",
         .run = [&a] { closeSet(a, pathsBetween(a, 0, static_cast<int>(a.docs.size()) - 1)); },
         .enabled = [&a] { return !a.docs.empty(); },
         .title = [&a] { return i18n::Tf("ctx.tab.closeAll", static_cast<int>(a.docs.size())); }});
  c.add({.id = "tabs.closeSaved",
         .titleKey = "ctx.tab.closeSaved",
         .icon = "",
         .run = [&a] { closeSet(a, savedPaths(a)); },
         .enabled = [&a] { return !savedPaths(a).empty(); },
         .title = [&a] {
           const size_t n = savedPaths(a).size();
           // With no saved documents the count-free "ctx.tab.closeSaved" title is used instead of
           // a count of 0.
           return n ? i18n::Tf("ctx.tab.closeSavedN", static_cast<int>(n)) : i18n::T("ctx.tab.closeSaved");
         }});
}

}  // namespace app::menus

// The project tree's registrations (see tree.h). Its listings cache lives in a shared TreeCache held
// by the closures registered here; the expansion and selection state is Workbench::tree.
#include "app/tree/tree.h"

#include <memory>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/tree/tree_model.h"
#include "app/tree/tree_view.h"
#include "app/workbench/sidebar.h"
#include "i18n/catalog.h"
#include "ui/loop.h"

namespace app::tree {

void install(Services& s) {
  App& a = s.app;
  auto cache = std::make_shared<TreeCache>();
  const auto hasRoot = [&a] { return !a.root.empty(); };

  s.commands.add({.id = "tree.revealActive",
                  .titleKey = "view.locate",
                  .icon = "locate",
                  .run =
                      [&a] {
                        const Doc* d = activeDoc(a);
                        if (!d || a.root.empty()) return;
                        if (revealFile(a.services.workbench.tree, a.root, d->path)) {
                          a.services.workbench.sidebarOn = true;
                          ui::requestFrame();
                        }
                      },
                  .enabled = hasRoot});
  s.commands.add({.id = "tree.collapseAll",
                  .titleKey = "view.collapseAll",
                  .icon = "collapse",
                  .run =
                      [&a] {
                        collapseAll(a.services.workbench.tree);
                        ui::requestFrame();
                      },
                  .enabled = hasRoot});
  s.commands.add({.id = "tree.expandAll",
                  .titleKey = "view.expandAll",
                  .icon = "expand",
                  .run =
                      [&a, cache] {
                        const ExpandResult r = expandAll(a.services.workbench.tree, cache->listings, a.root);
                        if (r.capped)
                          a.services.events.outputLine.emit(i18n::Tf("tree.expandCapped", static_cast<int>(r.opened)));
                        ui::requestFrame();
                      },
                  .enabled = hasRoot});

  // The row's "Open": a file that is the only target of the menu.
  // The row's context menu ("tree.context") is filled by the file operations.

  s.events.refreshRequested.subscribe(Phase::Reset, [cache] { cache->listings.forget(); });
  s.events.workspaceWillChange.subscribe(Phase::Reset, [&a, cache](const std::string&) {
    cache->listings.forget();
    cache->menuOpen = false;
    a.services.workbench.tree = TreeState{};
  });

  Slot project = viewSlot("sidebar.project", 10, [&a, cache] { return std::optional(projectPanel(a, treeBody(a, cache))); });
  project.titleKey = "view.rail.project";
  project.icon = "folder";
  s.workbench.slots.add(SlotKind::SidebarView, std::move(project));
}

}  // namespace app::tree

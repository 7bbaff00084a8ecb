// The palette's registrations (see palette.h install).
#include <memory>

#include "app/app.h"
#include "app/core/services.h"
#include "app/palette/palette.h"
#include "app/palette/palette_view.h"

namespace app::palette {

std::shared_ptr<Palette> install(Services& s, std::shared_ptr<index::WorkspaceIndex> index) {
  App& a = s.app;
  auto p = std::make_shared<Palette>(a, index);
  // Both commands are enabled only while a workspace root is set, and a.root is read each time
  // this is asked.
  const auto hasRoot = [&a] { return !a.root.empty(); };
  s.commands.add({.id = "palette.quickOpen",
                  .titleKey = "menu.edit.quickOpen",
                  .icon = "search",
                  .run =
                      [p] {
                        // Ctrl+P inside the box is its "previous row" key, not a new quick open.
                        if (p->pal.open) {
                          p->moveSel(-1);
                        } else {
                          p->OpenQuick();
                        }
                      },
                  .enabled = hasRoot,
                  .title = {},
                  .shown = {},
                  .checked = {}});
  s.commands.add({.id = "palette.symbols",
                  .titleKey = "menu.edit.gotoSymbol",
                  .icon = "",
                  .run = [p] { p->OpenSymbols(); },
                  .enabled = hasRoot,
                  .title = {},
                  .shown = {},
                  .checked = {}});
  // The index holds only a weak pointer, so it does not keep the palette alive, and indexReady
  // runs only while the palette exists.
  std::weak_ptr<Palette> weak = p;
  index->onReady([weak] {
    if (auto self = weak.lock()) self->indexReady();
  });
  // A workspace change replaces the record whole, so rows of the old root are not shown and the
  // box is closed.
  s.events.workspaceWillChange.subscribe(Phase::Reset, [p](const std::string&) { p->pal = PaletteState{}; });
  // The slot draws the box itself through paletteView and adds no node to the layout.
  s.workbench.slots.add(SlotKind::Dialog, viewSlot("dialog.palette", 5, [p]() -> std::optional<ui::Node> {
                          paletteView(*p);
                          return std::nullopt;
                        }));
  return p;
}

}  // namespace app::palette

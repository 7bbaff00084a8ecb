// The welcome view shown while no folder is open (see app.h).
#include "app/app.h"
#include "app/core/services.h"
#include "app/logo.h"
#include "i18n/catalog.h"
#include "ui/widgets.h"

namespace app {

// Builds a centred column of the logo, the name, the tagline with the version, the open-folder
// button with its shortcut hint, and then the welcome slots' views.
ui::Node App::welcomeView() {
  const ui::Theme& t = ui::theme();
  std::vector<ui::Node> items;
  items.push_back(logoCard(104));
  items.push_back(ui::gapOf(6));
  items.push_back(ui::text("Corvo", {.size = fixedTextSize(34), .color = t.Text, .weight = ui::Weight::Bold}));
  items.push_back(ui::text(i18n::T("about.tagline") + " · v" + version(), {.size = 13, .color = t.TextMuted}));
  items.push_back(ui::gapOf(16));
  ui::ButtonOptions open;
  open.kind = ui::ButtonKind::Primary;
  open.id = "welcome.open";
  open.icon = "folder";
  open.minWidth = 160;
  open.height = 34;
  // The click only starts the folder dialog; the switch to the workbench follows once root is set,
  // since App::view picks this view while root is empty.
  items.push_back(ui::button(i18n::T("welcome.open"), open, [this] { OpenFolderDialog(); }));
  items.push_back(ui::text(i18n::T("welcome.orShortcut"), {.size = 11, .color = t.TextMuted}));
  // Items of capabilities under the button (the recent projects).
  for (const Slot* s : services.workbench.slots.of(SlotKind::Welcome))
    if (s->view)
      if (auto n = s->view()) items.push_back(std::move(*n));
  // Growing and centring on both axes keeps the group in the middle of the space under the title
  // bar; the gap of 10 also surrounds each gapOf item, so tagline and button sit 10 + 16 + 10 = 36
  // apart.
  return ui::column({.grow = 1,
                     .alignSelf = ui::Align::Stretch,
                     .gap = 10,
                     .padding = ui::Insets::all(16),
                     .align = ui::Align::Center,
                     .justify = ui::Justify::Center},
                    std::move(items));
}

}  // namespace app

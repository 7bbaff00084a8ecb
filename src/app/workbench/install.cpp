// The workbench's registrations (see install.h).
#include "app/workbench/install.h"

#include "app/app.h"
#include "app/core/services.h"
#include "app/workbench/bottom_card.h"
#include "app/workbench/sidebar.h"
#include "i18n/catalog.h"
#include "ui/widgets.h"

namespace app {
namespace {

// One bottom panel page before its capability fills it: the slot's id (also its title key), icon
// and empty message key.
struct PageFrame {
  const char* id;
  const char* icon;
  const char* emptyKey;
  bool shownAlways;  // the debugger's pages show only while they have something
};

// The pages in their session numbering's order; the capabilities that fill them replace these by id.
constexpr PageFrame kPages[] = {
    {"panel.run", "output", "panel.noOutput", true},
    {"panel.problems", "warning", "panel.noProblems", true},
    {"panel.debug", "debug", "panel.noDebug", false},
    {"panel.terminal", "terminal", "panel.noTerminal", true},
    {"panel.breakpoints", "breakpoint", "panel.noBreakpoints", false},
    {"panel.test", "test", "panel.noTest", true},
    {"panel.coverage", "coverage", "panel.noCoverage", true},
};

// The empty message is centred in a column that grows to fill the page.
ui::Node emptyPage(const char* key) {
  return ui::column(
      {.grow = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Center, .justify = ui::Justify::Center},
      {ui::text(i18n::T(key), {.size = 12, .color = ui::theme().TextMuted})});
}

void addPages(Services& s) {
  int order = 0;
  for (const PageFrame& p : kPages) {
    // Orders run 10, 20, up to 70, because the increment happens before each use. The view always
    // returns the empty message for its key.
    Slot slot = viewSlot(p.id, order += 10, [key = p.emptyKey] { return std::optional(emptyPage(key)); });
    slot.titleKey = p.id;
    slot.icon = p.icon;
    // Pages not marked shownAlways are registered hidden and stay so until a capability replaces
    // them.
    if (!p.shownAlways) slot.shown = [] { return false; };
    s.workbench.slots.add(SlotKind::PanelPage, std::move(slot));
  }
}

}  // namespace

// The layout commands come first, then the pages; the panel toggle goes to the status bar's right
// side at order 1000.
void installWorkbench(Services& s) {
  App& a = s.app;
  installLayoutCommands(s);
  addPages(s);
  s.workbench.slots.add(SlotKind::StatusItem,
                        viewSlot(
                            "status.panel", 1000, [&a] { return std::optional(panelToggle(a)); }, StatusSide::Right));
}

}  // namespace app

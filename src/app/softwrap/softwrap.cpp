// Soft wrap's command, key, menu entries and status item (see softwrap.h).
#include "app/softwrap/softwrap.h"

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/workbench/status_bar.h"
#include "i18n/catalog.h"

namespace app::softwrap {

// Nullopt while SoftWrap is off; otherwise the text comes from the catalog at each call, so it
// follows the interface language in effect then.
std::optional<std::string> statusLabel(const settings& s) {
  if (!s.SoftWrap) return std::nullopt;
  return i18n::T("view.status.softWrap");
}

namespace {

// The label as a button: a click runs the command.
std::optional<ui::Node> statusItem(App& a) {
  // The item is shown only with an active document and wrapping on, judged by `applied` (the
  // settings on the window) rather than the dialog's copy.
  if (!activeDoc(a)) return std::nullopt;
  std::optional<std::string> label = statusLabel(a.applied);
  if (!label) return std::nullopt;
  ui::Node n = statusSegment(*label, ui::theme().TextMuted);
  // A click goes through the command registry by id, so it toggles the same way as the menu
  // entries.
  return statusButton(std::move(n), "##statusSoftWrap", [&a] { a.services.commands.run("view.toggleSoftWrap"); });
}

}  // namespace

void install(Services& s) {
  App& a = s.app;
  // The menu check mark reads applied.SoftWrap at draw time, so it follows whatever applySettings
  // last installed.
  s.commands.add({.id = "view.toggleSoftWrap",
                  .titleKey = "ctx.editor.softWrap",
                  .icon = "",
                  .run = [&a] { a.ToggleSoftWrap(); },
                  .enabled = {},
                  .title = {},
                  .shown = {},
                  .checked = [&a] { return a.applied.SoftWrap; }});
  s.menus.add("menu.view", menuCommand("view.toggleSoftWrap"));
  s.menus.add("editor.context", menuCommand("view.toggleSoftWrap"));
  // The lambdas capture the App by reference, so it must outlive the registered command and slot.
  s.workbench.slots.add(SlotKind::StatusItem, viewSlot("status.softWrap", 80, [&a] { return statusItem(a); }));
}

}  // namespace app::softwrap

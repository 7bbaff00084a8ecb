// The sidebar and its project panel frame (see sidebar.h).
#include "app/workbench/sidebar.h"

#include "app/app.h"
#include "app/core/services.h"
#include "app/workbench/icon_button.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "ui/widgets.h"

namespace app {
namespace {

// A one-pixel line in the border colour, stretched across the panel, between the header and folder
// and above the footer.
ui::Node rule() { return ui::box({.height = 1, .alignSelf = ui::Align::Stretch, .background = ui::theme().Border}); }

// A header button that runs a command; muted and inert while the command is missing or disabled.
ui::Node commandButton(App& a, const char* command, const char* icon, const char* tooltipKey) {
  const ui::Theme& t = ui::theme();
  // Both checks are made while the frame is built; the closure keeps that result, so a click runs
  // the command only if it was registered and enabled when the button was built.
  const bool enabled = a.services.commands.isEnabled(command) && a.services.commands.find(command);
  const ui::Color c = enabled ? t.TextMuted : ui::withAlpha(t.TextMuted, 0.4);
  // The button id is "sidebar." plus the command id, and the button has no text label, only an
  // icon and a tooltip.
  return iconButton(std::string("sidebar.") + command, icon, "", i18n::T(tooltipKey), c, [&a, command, enabled] {
    if (enabled) a.services.commands.run(command);
  });
}

std::string upper(std::string s) {
  // Only ASCII a–z change; other bytes, including every byte of a multi-byte UTF-8 character, pass
  // through unchanged.
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

}  // namespace

// The body grows to fill the height left by the header, folder row, rules and footer, and scrolls
// inside it, so those rows stay in place.
ui::Node projectPanel(App& a, ui::Node body) {
  const ui::Theme& t = ui::theme();
  ui::Node header = ui::row(
      {.alignSelf = ui::Align::Stretch, .gap = 4, .padding = ui::Insets::xy(8, 6), .align = ui::Align::Center},
      {
          ui::text(i18n::T("view.rail.project"), {.size = 11, .color = t.TextMuted, .weight = ui::Weight::Bold}),
          ui::spacer(),
          commandButton(a, "tree.revealActive", "locate", "view.locate"),
          commandButton(a, "tree.newEntry", "plus", "view.newEntry"),
          commandButton(a, "view.refreshTree", "refresh", "view.refreshTree"),
          commandButton(a, "tree.collapseAll", "collapse", "view.collapseAll"),
          commandButton(a, "tree.expandAll", "expand", "view.expandAll"),
      });
  ui::Node folder = ui::row({.alignSelf = ui::Align::Stretch, .padding = ui::Insets::xy(10, 4)},
                            {ui::text(upper(platform::baseName(a.root)),
                                      {.size = 11, .color = t.TextMuted, .overflow = ui::Overflow::Ellipsis})});
  ui::Node tree = ui::scrollArea({.grow = 1, .alignSelf = ui::Align::Stretch}, std::move(body), {.id = "sidebar.tree"});
  ui::Node footer = ui::row({.alignSelf = ui::Align::Stretch, .padding = ui::Insets::xy(10, 4)},
                            {ui::text(a.root, {.size = 10, .color = t.TextMuted, .overflow = ui::Overflow::Ellipsis})});
  return ui::column({.grow = 1, .shrink = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch},
                    {std::move(header), rule(), std::move(folder), std::move(tree), rule(), std::move(footer)});
}

ui::Node sidebarView(App& a, float width) {
  const ui::Theme& t = ui::theme();
  const Workbench& w = a.services.workbench;
  // When the stored view id is not registered, the first sidebar view in order is used; with none
  // registered the column is drawn empty.
  const Slot* view = w.slots.find(SlotKind::SidebarView, w.sidebarView);
  if (!view) {
    auto all = w.slots.of(SlotKind::SidebarView);
    view = all.empty() ? nullptr : all.front();
  }
  std::vector<ui::Node> body;
  // A view without a draw function, or one returning nullopt this frame, leaves the body empty
  // while the column keeps its width and background.
  if (view && view->view)
    if (auto n = view->view()) body.push_back(std::move(*n));
  return ui::column({.width = width,
                     .alignSelf = ui::Align::Stretch,
                     .align = ui::Align::Stretch,
                     .background = t.Surface,
                     .radius = t.cornerRadius,
                     .clip = true},
                    std::move(body));
}

}  // namespace app

// The pop-up menu component (see menu_popup.h).
#include "app/workbench/menu_popup.h"

#include "app/core/services.h"
#include "i18n/catalog.h"
#include "ui/widgets.h"

namespace app {
namespace {

MenuRow row(MenuRow::Kind kind, int depth) {
  MenuRow r;
  r.kind = kind;
  r.depth = depth;
  return r;
}

void addRows(const std::vector<MenuItem>& items, const Services& s, int depth, std::vector<MenuRow>& out) {
  for (const MenuItem& item : items) {
    if (item.separator()) {
      if (!out.empty() && out.back().kind != MenuRow::Kind::Separator)
        out.push_back(row(MenuRow::Kind::Separator, depth));
      continue;
    }
    if (item.command.empty()) {
      MenuRow heading = row(MenuRow::Kind::Heading, depth);
      heading.label = i18n::T(item.titleKey);
      out.push_back(std::move(heading));
      addRows(item.children, s, depth + 1, out);
      continue;
    }
    // A command no capability has registered yet is shown disabled under the tree's title.
    const Command* c = s.commands.find(item.command);
    if (!c && item.titleKey.empty()) continue;
    const Chord* chord = s.keymap.chordFor(item.command);
    MenuRow r = row(MenuRow::Kind::Command, depth);
    r.label = i18n::T(c ? c->titleKey : item.titleKey);
    // A title that names its key already ("Find (Ctrl+F)") gets no second hint.
    const std::string hint = chord ? chordText(*chord) : std::string();
    r.shortcut = r.label.find(hint) == std::string::npos ? hint : std::string();
    r.command = item.command;
    r.disabled = !c || !s.commands.isEnabled(c->id);
    out.push_back(std::move(r));
  }
}

}  // namespace

std::vector<MenuRow> menuRows(const std::vector<MenuItem>& items, const Services& s) {
  std::vector<MenuRow> out;
  addRows(items, s, 0, out);
  while (!out.empty() && out.back().kind == MenuRow::Kind::Separator) out.pop_back();
  return out;
}

void menuPopup(std::string_view id, bool* open, float x, float y, const std::vector<MenuItem>& items, Services& s) {
  if (!*open) return;
  std::vector<ui::Node> rows;
  const ui::Theme& t = ui::theme();
  for (const MenuRow& r : menuRows(items, s)) {
    switch (r.kind) {
      case MenuRow::Kind::Separator: rows.push_back(ui::separator()); break;
      case MenuRow::Kind::Heading:
        rows.push_back(ui::row({.padding = {4, 10, 2, 10}}, {ui::text(r.label, {.size = 11, .color = t.TextMuted})}));
        break;
      case MenuRow::Kind::Command: {
        ui::MenuItemOptions o;
        o.shortcut = r.shortcut;
        o.disabled = r.disabled;
        o.id = "menu." + r.command;
        rows.push_back(ui::menuItem(r.label, o, [&s, open, command = r.command] {
          *open = false;
          s.commands.run(command);
        }));
        break;
      }
    }
  }
  ui::Node content = ui::column({.padding = ui::Insets::all(4), .align = ui::Align::Stretch}, std::move(rows));
  ui::overlay(id, open, std::move(content), {.x = x, .y = y, .width = 0, .maxHeight = 0});
}

}  // namespace app

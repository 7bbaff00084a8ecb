// The pop-up menu component (see menu_popup.h).
#include "app/workbench/menu_popup.h"

#include <imgui.h>

#include <algorithm>

#include "app/core/services.h"
#include "i18n/catalog.h"
#include "ui/loop.h"
#include "ui/widgets.h"

namespace app {
namespace {

// Sets only the kind and the nesting depth; label, shortcut, command and the flags keep MenuRow's
// defaults, so each caller fills the fields its kind uses.
MenuRow row(MenuRow::Kind kind, int depth) {
  MenuRow r;
  r.kind = kind;
  r.depth = depth;
  return r;
}

// Flattens the menu tree depth-first into `out`, which is shared across the recursion, so the
// separator check below also sees rows appended at enclosing levels.
void addRows(const std::vector<MenuItem>& items, const Services& s, int depth, std::vector<MenuRow>& out) {
  for (const MenuItem& item : items) {
    if (item.separator()) {
      // A separator is dropped when nothing precedes it or the previous row is already one, which
      // removes leading and doubled separators; trailing ones are trimmed later by menuRows.
      if (!out.empty() && out.back().kind != MenuRow::Kind::Separator)
        out.push_back(row(MenuRow::Kind::Separator, depth));
      continue;
    }
    // An item without a command is a submenu: its title becomes a heading row and its children
    // follow one level deeper.
    if (item.command.empty()) {
      MenuRow heading = row(MenuRow::Kind::Heading, depth);
      heading.label = i18n::T(item.titleKey);
      out.push_back(std::move(heading));
      addRows(item.children, s, depth + 1, out);
      continue;
    }
    // A command no capability has registered yet is shown disabled under the tree's title.
    const Command* c = s.commands.find(item.command);
    // An unregistered command with no title key of its own is left out entirely; with a title key
    // it stays, shown disabled.
    if (!c && item.titleKey.empty()) continue;
    // An unset `shown` predicate counts as shown; only a predicate returning false hides the row.
    if (c && c->shown && !c->shown()) continue;
    const Chord* chord = s.keymap.chordFor(item.command);
    MenuRow r = row(MenuRow::Kind::Command, depth);
    // Label precedence: the command's live title(), else the catalog text of the command's title
    // key, else the item's own title key when no command is registered.
    r.label = c && c->title ? c->title() : i18n::T(c ? c->titleKey : item.titleKey);
    // A title that names its key already ("Find (Ctrl+F)") gets no second hint.
    const std::string hint = chord ? chordText(*chord) : std::string();
    // Example: label "Find (Ctrl+F)" with hint "Ctrl+F" finds the hint, so the shortcut is left
    // empty; an empty hint is found at 0 and also gives an empty shortcut.
    r.shortcut = r.label.find(hint) == std::string::npos ? hint : std::string();
    r.command = item.command;
    // Disabled when the command is not registered or the registry reports it disabled.
    r.disabled = !c || !s.commands.isEnabled(c->id);
    // Checked only when the command is registered, has a `checked` callback and that callback
    // returns true.
    r.checked = c && c->checked && c->checked();
    out.push_back(std::move(r));
  }
}

// The pop-up's rows as drawn: 24 pixels a row, 11 a divider, 8 of padding.
float contentHeightOf(const std::vector<MenuEntry>& entries) {
  // Example: three commands and one divider give 8 + 3 × 24 + 11 = 91 pixels.
  float h = 8;
  for (const MenuEntry& e : entries) h += e.divider ? 11 : 24;
  return h;
}

}  // namespace

// Trailing separators are trimmed here, since addRows can only check what comes before a
// separator, not after it.
std::vector<MenuRow> menuRows(const std::vector<MenuItem>& items, const Services& s) {
  std::vector<MenuRow> out;
  addRows(items, s, 0, out);
  while (!out.empty() && out.back().kind == MenuRow::Kind::Separator) out.pop_back();
  return out;
}

// Each action captures `s` by reference, so the Services object must outlive the entries it
// returns.
std::vector<MenuEntry> entriesFromMenu(const std::vector<MenuItem>& items, Services& s) {
  std::vector<MenuEntry> out;
  for (const MenuRow& r : menuRows(items, s)) {
    MenuEntry e;
    switch (r.kind) {
      case MenuRow::Kind::Separator: e.divider = true; break;
      case MenuRow::Kind::Heading:
        e.label = r.label;
        // Headings become disabled entries so they draw as text but cannot be clicked.
        e.disabled = true;
        break;
      case MenuRow::Kind::Command:
        e.label = r.label;
        e.shortcut = r.shortcut;
        e.disabled = r.disabled;
        e.mark = r.checked ? "✓" : "";
        e.id = "menu." + r.command;
        // The command id is captured by value and looked up again when the row is clicked.
        e.action = [&s, command = r.command] { s.commands.run(command); };
        break;
    }
    out.push_back(std::move(e));
  }
  return out;
}

PopupPlacement placePopup(const ui::Rect& anchor, float contentHeight, float winW, float winH, float width) {
  // Starts 2 pixels below the anchor's bottom edge, with listHeight at contentHeight - 10, the
  // height at which nothing scrolls.
  PopupPlacement p{anchor.x, anchor.y + anchor.h + 2, contentHeight - 10};
  // A window size of zero or less skips every adjustment and leaves the pop-up just below the
  // anchor.
  if (winW > 0 && winH > 0) {
    // Example: window width 800, pop-up width 190, anchor x 700: 700 + 190 passes 794, so x
    // becomes 800 - 190 - 6 = 604.
    if (p.x + width > winW - 6) p.x = winW - width - 6;
    if (p.y + contentHeight > winH - 6) p.y = anchor.y - contentHeight - 2;
    // The top and left limits are applied after both flips, so a pop-up too tall for either side
    // still starts 6 pixels from the top.
    p.y = std::max(p.y, 6.0f);
    p.x = std::max(p.x, 6.0f);
    // Example: window height 300, content 400: the list is capped at 278, below 390, so
    // popupEntries makes the rows scroll.
    p.listHeight = std::min(p.listHeight, winH - 22);
  }
  return p;
}

void popupEntries(std::string_view id, bool* open, const ui::Rect& anchor, const std::vector<MenuEntry>& entries) {
  if (!*open) return;
  // An empty menu clears *open at once instead of leaving the pop-up marked open with nothing
  // drawn.
  if (entries.empty()) {
    *open = false;
    return;
  }
  std::vector<ui::Node> rows;
  for (const MenuEntry& e : entries) {
    if (e.divider) {
      rows.push_back(ui::separator());
      continue;
    }
    ui::MenuItemOptions o;
    o.shortcut = e.shortcut;
    o.disabled = e.disabled;
    o.checked = !e.mark.empty();
    o.id = e.id;
    // The click closes the pop-up before running the action and then asks for another frame so the
    // result is drawn; `open` is captured as a pointer and must outlive the pop-up.
    rows.push_back(ui::menuItem(e.label, o, [open, action = e.action] {
      *open = false;
      if (action) action();
      ui::requestFrame();
    }));
  }
  const ImVec2 win = ImGui::GetIO().DisplaySize;
  const float contentH = contentHeightOf(entries);
  ui::Node content = ui::column({.padding = ui::Insets::all(4), .align = ui::Align::Stretch}, std::move(rows));
  // Wider than the usual width when a label and its key hint need it (the card adds 8).
  const float width = std::max(kPopupWidth, ui::measureNode(content, ui::kUnbounded).w + 8);
  const PopupPlacement p = placePopup(anchor, contentH, win.x, win.y, width);
  // A window too short for the rows: they scroll.
  if (p.listHeight < contentH - 10)
    content = ui::scrollArea({.height = p.listHeight, .alignSelf = ui::Align::Stretch}, std::move(content),
                             {.id = std::string(id) + ".scroll"});
  ui::overlay(id, open, std::move(content), {.x = p.x, .y = p.y, .width = width, .maxHeight = 0});
}

void menuPopupAt(std::string_view id, bool* open, const ui::Rect& anchor, const std::vector<MenuItem>& items,
                 Services& s) {
  if (!*open) return;
  // Entries are rebuilt from the menu on every frame the pop-up is open, so titles, enablement and
  // checks follow the commands' current state.
  popupEntries(id, open, anchor, entriesFromMenu(items, s));
}

void menuPopup(std::string_view id, bool* open, float x, float y, const std::vector<MenuItem>& items, Services& s) {
  // The zero-size anchor sits 2 pixels above y, so placePopup's 2-pixel gap puts the top exactly
  // at y when the pop-up fits.
  menuPopupAt(id, open, ui::Rect{x, y - 2, 0, 0}, items, s);
}

}  // namespace app

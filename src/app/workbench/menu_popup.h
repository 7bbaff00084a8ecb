// The one pop-up menu component: draws a menu tree (core/menus.h) with titles from the catalog, key
// hints from the keymap and disabled rows for commands that are disabled or not registered yet; a
// click runs the command and closes the menu. `menuRows` is the same menu as plain rows, for tests and
// the palette; `entriesFromMenu` turns it into the pop-up's entries; `placePopup` is where the pop-up
// goes beside its anchor. UI thread.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/menus.h"
#include "ui/host_types.h"

namespace app {

struct Services;

struct MenuRow {
  enum class Kind { Command, Separator, Heading };  // a heading titles a submenu's rows
  Kind kind = Kind::Command;
  std::string label;
  std::string shortcut;  // "Ctrl+S"; empty when unbound
  std::string command;
  bool disabled = false;
  bool checked = false;
  int depth = 0;  // submenu nesting
};

// Commands that are hidden are left out, and so are separators at either end or doubled. A command
// that is not registered shows disabled under the tree's title.
std::vector<MenuRow> menuRows(const std::vector<MenuItem>& items, const Services& s);

// One row of the pop-up: a divider or a clickable (or disabled) entry with an optional mark ("✓").
struct MenuEntry {
  std::string label;
  std::string shortcut;
  bool disabled = false;
  bool divider = false;
  std::function<void()> action;
  std::string mark;
  std::string id;  // the probe id of the row
};

// The menu's rows as pop-up entries; a row's action runs its command.
std::vector<MenuEntry> entriesFromMenu(const std::vector<MenuItem>& items, Services& s);

// Where a pop-up of `contentHeight` (and `width`, at least kPopupWidth: wider when its labels need it) goes for an anchor in a window of winW x winH: below the anchor,
// moved left to stay 6 pixels inside the right edge, above the anchor when it would pass the bottom;
// `listHeight` below contentHeight - 10 means the rows scroll.
inline constexpr float kPopupWidth = 190;
struct PopupPlacement {
  float x = 0, y = 0;
  float listHeight = 0;
};
PopupPlacement placePopup(const ui::Rect& anchor, float contentHeight, float winW, float winH,
                          float width = kPopupWidth);

// Draws the entries beside the anchor while *open is true; a click on an enabled entry closes the
// pop-up and runs its action.
void popupEntries(std::string_view id, bool* open, const ui::Rect& anchor, const std::vector<MenuEntry>& entries);
// Draws the menu beside the anchor (below it, or above near the window's bottom).
void menuPopupAt(std::string_view id, bool* open, const ui::Rect& anchor, const std::vector<MenuItem>& items,
                 Services& s);
// Draws the menu with its top-left corner at (x, y) when it fits.
void menuPopup(std::string_view id, bool* open, float x, float y, const std::vector<MenuItem>& items, Services& s);

}  // namespace app

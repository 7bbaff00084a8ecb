// The one pop-up menu component: draws a menu tree (core/menus.h) with titles from the catalog, key
// hints from the keymap and disabled rows for disabled commands; a click runs the command and closes
// the menu. `menuRows` is the same menu as plain rows, for tests and the palette. UI thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/core/menus.h"

namespace app {

struct Services;

struct MenuRow {
  enum class Kind { Command, Separator, Heading };  // a heading titles a submenu's rows
  Kind kind = Kind::Command;
  std::string label;
  std::string shortcut;  // "Ctrl+S"; empty when unbound
  std::string command;
  bool disabled = false;
  int depth = 0;  // submenu nesting
};

// Commands that are not registered are left out, and so are separators at either end or doubled.
std::vector<MenuRow> menuRows(const std::vector<MenuItem>& items, const Services& s);

// Draws the menu at (x, y) while *open is true.
void menuPopup(std::string_view id, bool* open, float x, float y, const std::vector<MenuItem>& items, Services& s);

}  // namespace app

// The program's menu tree as data: the title bar's six menus (File, Edit, Run, View, Git, Help) and the
// context menus of tabs, the output and problems lists and the editor, each a list of command ids with
// the catalog key of the row's title. A row whose command is not registered (or not enabled) is drawn
// disabled; the capability that owns the command makes it live by registering it. UI thread.
#pragma once
#include <span>

namespace app {

class Menus;

struct MenuTreeRow {
  const char* menu;      // "menu.file", "tab.context" …
  const char* command;   // command id; empty for a separator
  const char* titleKey;  // title used while the command is not registered
};

// Every row of every menu, in order.
std::span<const MenuTreeRow> menuTree();
// Appends the rows to the named menus.
void addMenuTree(Menus& menus);

}  // namespace app

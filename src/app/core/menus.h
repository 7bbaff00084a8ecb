// Menus as data: each menu is a list of command ids and separators (a submenu nests a list), read by
// the one pop-up component (workbench/menu_popup.h), which takes titles, enabled states and key hints
// from the command registry and the keymap. Capabilities add their entries in install(). UI thread.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "i18n/catalog.h"

namespace app {

struct MenuItem {
  std::string command;             // empty for a separator or a submenu
  std::string titleKey;            // a submenu's title; a command's title while it is not registered
  std::vector<MenuItem> children;  // a submenu's items
  bool separator() const { return command.empty() && titleKey.empty(); }
};

inline MenuItem menuCommand(std::string id, std::string titleKey = {}) {
  return {std::move(id), std::move(titleKey), {}};
}
inline MenuItem menuSeparator() { return {}; }

// The named menus: "menu.file", "menu.edit", "menu.view" … for the title bar's menu, "editor.context"
// for the editor's context menu.
class Menus {
 public:
  // Appends an item to the named menu, creating it. A command the menu already names is not added
  // twice (the menu tree lists it and its capability adds it again).
  void add(const std::string& menu, MenuItem item) {
    std::vector<MenuItem>& list = menus_[menu];
    if (!item.command.empty())
      for (const MenuItem& have : list)
        if (have.command == item.command) return;
    list.push_back(std::move(item));
  }
  // The title of a top-level menu: its catalog key's text unless a capability gave a title of its own
  // (the version-control menu reads "SVN" in a Subversion working copy).
  void setTitle(const std::string& menu, std::function<std::string()> title) { titles_[menu] = std::move(title); }
  std::string title(const std::string& menu) const {
    auto it = titles_.find(menu);
    return it != titles_.end() && it->second ? it->second() : i18n::T(menu);
  }
  const std::vector<MenuItem>& items(const std::string& menu) const {
    static const std::vector<MenuItem> none;
    auto it = menus_.find(menu);
    return it == menus_.end() ? none : it->second;
  }

 private:
  std::map<std::string, std::vector<MenuItem>> menus_;
  std::map<std::string, std::function<std::string()>> titles_;
};

}  // namespace app

// The menus capability (see menus.h).
#include "app/menus/menus.h"

#include "app/app.h"
#include "app/core/services.h"
#include "app/menus/edit_commands.h"
#include "app/menus/editor_menu.h"
#include "app/menus/menu_tree.h"
#include "app/menus/tab_menu.h"
#include "ui/host.h"

namespace app::menus {

void install(Services& s) {
  addMenuTree(s.menus);
  installEditCommands(s);
  installTabMenu(s);
  installEditorMenu(s);
  // Quit closes the window through its close handler, which asks about unsaved work.
  App& a = s.app;
  s.commands.add({.id = "file.quit",
                  .titleKey = "menu.file.quit",
                  .icon = "",
                  .run = [&a] { ui::requestClose(a.win); },
                  .enabled = {}});
}

}  // namespace app::menus

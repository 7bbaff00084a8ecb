// The menus capability (see menus.h).
#include "app/menus/menus.h"

#include "app/core/services.h"
#include "app/menus/edit_commands.h"
#include "app/menus/menu_tree.h"
#include "app/menus/tab_menu.h"

namespace app::menus {

void install(Services& s) {
  addMenuTree(s.menus);
  installEditCommands(s);
  installTabMenu(s);
}

}  // namespace app::menus

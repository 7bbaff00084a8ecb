// The menus capability (see menus.h).
#include "app/menus/menus.h"

#include "app/core/services.h"
#include "app/menus/menu_tree.h"

namespace app::menus {

void install(Services& s) { addMenuTree(s.menus); }

}  // namespace app::menus

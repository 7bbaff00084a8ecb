// What the application gives every capability: the command registry and the keymap. One per window
// process, a member of App; UI thread only.
#pragma once
#include "app/core/commands.h"
#include "app/core/keymap.h"

namespace app {

struct Services {
  CommandRegistry commands;
  Keymap keymap = defaultKeymap();
};

}  // namespace app

// Undo, redo, cut, copy, paste, select all and block comment as commands. Each goes to the widget that
// had the keyboard before the menu took it: a text field gets the keyboard back and the command's
// key typed into it; the active editor gets the command when it had the keyboard or nothing did.
// UI thread; installed by the menus capability.
#pragma once

namespace app {

struct Services;

namespace menus {

void installEditCommands(Services& s);

}  // namespace menus
}  // namespace app

// Where the keyboard was, so that a command chosen with the mouse (Edit > Paste in the menu bar)
// can hand its key back to the widget that had it: the text field that was being edited and its
// window. Clicking a menu takes the keyboard from the field; `giveBack` returns it (the field keeps
// its caret, selection and undo steps) and `replayKey` types the command's chord into it a frame
// later. UI thread only; called by the app's key layer and edit commands.
#pragma once
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

namespace ui::keyboard {

struct Owner {
  unsigned item = 0;    // the text field being edited; 0 when none
  unsigned window = 0;  // the focused window; 0 when none
};

// Who has the keyboard now (read before anything in the frame takes it).
Owner current();
// Focuses the owner's window again and, when its field still holds its editing state, makes it
// the field being edited; the input that follows waits until it is. False when the window is gone.
bool giveBack(const Owner& owner);
// Queues a press and release of the key with SDL modifiers (KMOD_*), after the focus settles.
void replayKey(SDL_Scancode key, SDL_Keycode sym, uint16_t mods);

}  // namespace ui::keyboard

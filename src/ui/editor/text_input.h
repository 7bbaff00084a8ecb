// The editor's view of the keyboard tap (ui/input_tap.h): the key presses and committed text of the
// frame being drawn, in the order they happened (ImGui 1.86 only keeps a key-down state per frame,
// and its 16-bit character queue cannot hold code points above U+FFFF), plus the IME pre-edit
// (SDL_TEXTEDITING, which the ImGui backend ignores) and the candidate-window rectangle handed to
// SDL_SetTextInputRect. UI thread only; the focused editor takes its frame's events once.
#pragma once
#include <SDL_events.h>

#include <string>
#include <vector>

#include "ui/editor/editor_types.h"
#include "ui/host_types.h"

namespace ui::editor::text_input {

// Whether keys and text come from the tap (a host feeds it) rather than from ImGui's IO (the test
// host's simulated keys).
bool tapped();

// A key press (with its modifiers; repeats included) or committed text.
struct InputEvent {
  enum class Kind { Key, Text } kind = Kind::Text;
  KeyChord chord;
  std::string text;
};
// The current frame's key presses and text of the current window, oldest first; empty when already
// taken this frame. Pre-edit changes among them update composition().
std::vector<InputEvent> takeEvents();

struct Composition {
  std::string text;  // empty when no pre-edit is under way
  int cursor = 0;    // cursor inside the pre-edit, in code points
};
const Composition& composition();
// Applies a pre-edit change (SDL_TEXTEDITING) or its end by committed text (SDL_TEXTINPUT).
void handleEvent(const SDL_Event& event);
// Ends a pre-edit on our side (focus moved away).
void clearComposition();

// Places the IME candidate window next to the caret (window coordinates); only passed on to SDL
// when it changes.
void setInputRect(const Rect& caret);
const Rect& lastInputRect();

}  // namespace ui::editor::text_input

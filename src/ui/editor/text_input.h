// The editor's tap on SDL keyboard events, in the order they happened: key presses (ImGui 1.86 only
// keeps a key-down state per frame, so a press and release within one frame would be lost) and
// committed text (SDL_TEXTINPUT, kept as UTF-8 so code points above U+FFFF survive, which ImGui's
// 16-bit character queue cannot hold); plus the IME pre-edit (SDL_TEXTEDITING, which the ImGui backend
// ignores) and the candidate-window rectangle handed to SDL_SetTextInputRect. The tap is an SDL event
// watch installed on first use once SDL video runs; the focused editor drains it each frame. UI
// thread, except that the watch may be called where SDL pumps events (the UI thread).
#pragma once
#include <SDL_events.h>

#include <string>
#include <vector>

#include "ui/editor/editor_types.h"
#include "ui/host_types.h"

namespace ui::editor::text_input {

// Installs the event watch when SDL video is running; returns whether keys and text should be taken
// from the tap (true) or from ImGui's IO (false, e.g. under the test host).
bool ensureTap();

// Feeds one SDL event (the watch calls it; tests call it with made-up events).
void handleEvent(const SDL_Event& event);

// A key press (with its modifiers; repeats included) or committed text.
struct InputEvent {
  enum class Kind { Key, Text } kind = Kind::Text;
  KeyChord chord;
  std::string text;
};
// The events since the last call, oldest first.
std::vector<InputEvent> takeEvents();

struct Composition {
  std::string text;  // empty when no pre-edit is under way
  int cursor = 0;    // cursor inside the pre-edit, in code points
};
const Composition& composition();
// Ends a pre-edit on our side (focus moved away).
void clearComposition();

// Places the IME candidate window next to the caret (window coordinates); only passed on to SDL
// when it changes.
void setInputRect(const Rect& caret);
const Rect& lastInputRect();

}  // namespace ui::editor::text_input

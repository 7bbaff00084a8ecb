// The keyboard events of the frame being drawn, per window, in the order they happened: key presses
// and releases, committed text (UTF-8, so code points above U+FFFF survive ImGui's 16-bit queue) and
// IME pre-edit (which ImGui's backend ignores). The host records each event as it routes it into a
// frame and clears the tap after the frame, so a view reads exactly the input of its own frame and
// window, never a backlog from frames in which it did not have the focus. UI thread only. Fed by the
// host and the test host; read by the editor view and the text fields.
#pragma once
#include <SDL_events.h>

#include <cstdint>
#include <optional>
#include <span>

#include "ui/host_types.h"

namespace ui::input_tap {

// Whether a host feeds the tap: the SDL host always; the test host once a test sends SDL events.
// Views without it take keys and text from ImGui's IO.
bool fed();
void setFed(bool on);

// The current frame's keyboard events of the window (ui::currentWindow() in a frame).
std::span<const SDL_Event> events(WindowId window);
// Frames counted by endFrame, so a reader can take a frame's events once.
uint64_t frameNumber();

// Host side: routes one keyboard event (key, text, pre-edit) into the current ImGui context the way
// ImGui's SDL backend does, with the modifiers the event itself carries, and records it in the tap.
void route(WindowId window, const SDL_Event& event);
bool isKeyboard(const SDL_Event& event);
// The SDL modifiers (KMOD_*) of the last key event routed: which Alt is held (AltGr is right Alt or
// the mode key) as the key's own event says, where ImGui's IO only says "Alt". Nothing before one.
std::optional<uint16_t> lastKeyMods();
// After every frame.
void endFrame();
// Right after ImGui::NewFrame. ImGui 1.86 moves the keyboard focus to the menu layer when Alt is
// released, unless text was typed while it was held; the text of Alt chords is dropped (see
// ui/input_queue.h), so a key pressed with Alt in this frame cancels that here.
void keepFocusAfterAltChords(WindowId window);

}  // namespace ui::input_tap

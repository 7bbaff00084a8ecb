// Turns a key press as SDL reports it (scancode and modifiers) into the keymap's Chord: letters and
// digits in upper case, punctuation by the character the key has on a US layout, the keypad's
// + - 0 and Enter as their main-keyboard keys, and named keys. AltGr (right Alt or the mode key)
// gives no chord, so typing with it never runs a command. Pure functions; called by the key layer.
#pragma once
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

#include "app/core/keymap.h"

namespace app {

// The key name of a scancode; nothing for modifiers and keys no binding uses.
std::optional<std::string> keyNameOf(SDL_Scancode key);
// The chord of a key press with SDL modifier bits (KMOD_*); nothing for a key without a name and
// for a press with AltGr held.
std::optional<Chord> chordOf(SDL_Scancode key, uint16_t sdlMods);
// The same press as the shifted character of the key on a US layout, without Shift: Ctrl+Shift+=
// is Ctrl++. Nothing when the chord holds no Shift or its key has no such character in the table.
std::optional<Chord> shiftedChordOf(const Chord& chord);

}  // namespace app

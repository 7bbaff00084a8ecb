#include "app/core/key_chord.h"

#include <SDL_keycode.h>

namespace app {

std::optional<std::string> keyNameOf(SDL_Scancode key) {
  if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return std::string(1, char('A' + (key - SDL_SCANCODE_A)));
  if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9) return std::string(1, char('1' + (key - SDL_SCANCODE_1)));
  if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12) return "F" + std::to_string(1 + (key - SDL_SCANCODE_F1));
  switch (key) {
    case SDL_SCANCODE_0:
    case SDL_SCANCODE_KP_0: return "0";
    case SDL_SCANCODE_EQUALS: return "=";
    case SDL_SCANCODE_MINUS:
    case SDL_SCANCODE_KP_MINUS: return "-";
    case SDL_SCANCODE_KP_PLUS: return "+";
    case SDL_SCANCODE_PERIOD: return ".";
    case SDL_SCANCODE_COMMA: return ",";
    case SDL_SCANCODE_SEMICOLON: return ";";
    case SDL_SCANCODE_APOSTROPHE: return "'";
    case SDL_SCANCODE_SLASH: return "/";
    case SDL_SCANCODE_BACKSLASH: return "\\";
    case SDL_SCANCODE_LEFTBRACKET: return "[";
    case SDL_SCANCODE_RIGHTBRACKET: return "]";
    case SDL_SCANCODE_GRAVE: return "`";
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return "Enter";
    case SDL_SCANCODE_ESCAPE: return "Escape";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_DELETE: return "Delete";
    case SDL_SCANCODE_INSERT: return "Insert";
    case SDL_SCANCODE_HOME: return "Home";
    case SDL_SCANCODE_END: return "End";
    case SDL_SCANCODE_PAGEUP: return "PageUp";
    case SDL_SCANCODE_PAGEDOWN: return "PageDown";
    case SDL_SCANCODE_UP: return "Up";
    case SDL_SCANCODE_DOWN: return "Down";
    case SDL_SCANCODE_LEFT: return "Left";
    case SDL_SCANCODE_RIGHT: return "Right";
    default: return std::nullopt;
  }
}

std::optional<Chord> chordOf(SDL_Scancode key, uint16_t sdlMods) {
  // AltGr: the mode key, or right Alt (Windows adds left Ctrl to it). Its presses type characters.
  if (sdlMods & (KMOD_MODE | KMOD_RALT)) return std::nullopt;
  auto name = keyNameOf(key);
  if (!name) return std::nullopt;
  Chord c;
  c.key = std::move(*name);
  if (sdlMods & KMOD_CTRL) c.mods = c.mods | KeyMods::Ctrl;
  if (sdlMods & KMOD_SHIFT) c.mods = c.mods | KeyMods::Shift;
  if (sdlMods & KMOD_ALT) c.mods = c.mods | KeyMods::Alt;
  if (sdlMods & KMOD_GUI) c.mods = c.mods | KeyMods::Super;
  return c;
}

std::optional<Chord> shiftedChordOf(const Chord& chord) {
  if (!hasMod(chord.mods, KeyMods::Shift) || chord.key != "=") return std::nullopt;
  Chord c;
  c.mods = KeyMods(unsigned(chord.mods) & ~unsigned(KeyMods::Shift));
  c.key = "+";
  return c;
}

}  // namespace app

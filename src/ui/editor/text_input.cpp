/*
 * Turns the current window's SDL events from the keyboard tap into editor input, once per tap
 * frame, and keeps the IME pre-edit and candidate rectangle in one function-local State.
 * takeEvents passes each event through handleEvent, so the composition follows the SDL_TEXTEDITING
 * changes among them.
 */
#include "ui/editor/text_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "ui/host.h"
#include "ui/input_tap.h"

namespace ui::editor::text_input {

namespace {

struct State {
  Composition comp;
  Rect rect;
  bool rectSet = false;
  uint64_t takenFrame = UINT64_MAX;
};

State& state() {
  static State s;
  return s;
}

Mod modsOf(Uint16 m) {
  Mod mods = Mod::None;
  if (m & KMOD_CTRL) mods = mods | Mod::Ctrl;
  if (m & KMOD_SHIFT) mods = mods | Mod::Shift;
  if (m & KMOD_ALT) mods = mods | Mod::Alt;
  if (m & KMOD_GUI) mods = mods | Mod::Super;
  return mods;
}

}  // namespace

bool tapped() { return input_tap::fed(); }

std::vector<InputEvent> takeEvents() {
  State& s = state();
  std::vector<InputEvent> out;
  // A second call in the same tap frame gets nothing, so each frame's events are consumed once.
  if (s.takenFrame == input_tap::frameNumber()) return out;
  s.takenFrame = input_tap::frameNumber();
  for (const SDL_Event& e : input_tap::events(currentWindow())) {
    handleEvent(e);
    if (e.type == SDL_TEXTINPUT) {
      // Adjacent text events join into one Text event: "ab" then "c" gives "abc"; a key press
      // between them starts a new one.
      if (!out.empty() && out.back().kind == InputEvent::Kind::Text) {
        out.back().text += e.text.text;
      } else {
        out.push_back({InputEvent::Kind::Text, {}, e.text.text});
      }
    } else if (e.type == SDL_KEYDOWN) {
      out.push_back({InputEvent::Kind::Key, {e.key.keysym.scancode, modsOf(e.key.keysym.mod)}, {}});
    }
  }
  return out;
}

const Composition& composition() { return state().comp; }

void handleEvent(const SDL_Event& event) {
  State& s = state();
  if (event.type == SDL_TEXTINPUT) {
    s.comp = {};
  } else if (event.type == SDL_TEXTEDITING) {
    s.comp.text = event.edit.text;
    s.comp.cursor = event.edit.start;
  }
}

void clearComposition() { state().comp = {}; }

void setInputRect(const Rect& caret) {
  State& s = state();
  // Moves under half a pixel in x, y or height are ignored; width is not compared.
  if (s.rectSet && std::fabs(s.rect.x - caret.x) < 0.5f && std::fabs(s.rect.y - caret.y) < 0.5f &&
      std::fabs(s.rect.h - caret.h) < 0.5f) {
    return;
  }
  s.rect = caret;
  s.rectSet = true;
  // The rectangle is stored even without SDL video, so lastInputRect still reports it.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_Rect r{static_cast<int>(caret.x), static_cast<int>(caret.y), std::max(1, static_cast<int>(caret.w)),
               static_cast<int>(caret.h)};
    SDL_SetTextInputRect(&r);
  }
}

const Rect& lastInputRect() { return state().rect; }

}  // namespace ui::editor::text_input

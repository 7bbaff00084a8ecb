#include "ui/editor/text_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ui::editor::text_input {

namespace {

struct State {
  std::mutex mu;
  std::vector<InputEvent> events;
  Composition comp;
  Rect rect;
  bool rectSet = false;
  bool installed = false;
};

State& state() {
  static State s;
  return s;
}

int watch(void*, SDL_Event* event) {
  if (event->type == SDL_TEXTINPUT || event->type == SDL_TEXTEDITING || event->type == SDL_KEYDOWN) {
    handleEvent(*event);
  }
  return 1;
}

}  // namespace

bool ensureTap() {
  State& s = state();
  if (s.installed) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  SDL_AddEventWatch(watch, nullptr);
  s.installed = true;
  return true;
}

void handleEvent(const SDL_Event& event) {
  State& s = state();
  std::lock_guard lock(s.mu);
  if (event.type == SDL_TEXTINPUT) {
    if (!s.events.empty() && s.events.back().kind == InputEvent::Kind::Text) {
      s.events.back().text += event.text.text;
    } else {
      s.events.push_back({InputEvent::Kind::Text, {}, event.text.text});
    }
    s.comp = {};
  } else if (event.type == SDL_KEYDOWN) {
    const Uint16 m = event.key.keysym.mod;
    Mod mods = Mod::None;
    if (m & KMOD_CTRL) mods = mods | Mod::Ctrl;
    if (m & KMOD_SHIFT) mods = mods | Mod::Shift;
    if (m & KMOD_ALT) mods = mods | Mod::Alt;
    if (m & KMOD_GUI) mods = mods | Mod::Super;
    s.events.push_back({InputEvent::Kind::Key, {event.key.keysym.scancode, mods}, {}});
  } else if (event.type == SDL_TEXTEDITING) {
    s.comp.text = event.edit.text;
    s.comp.cursor = event.edit.start;
  }
  // Nobody drains the queue while no editor has the focus: keep only a bounded tail.
  if (s.events.size() > 4096) s.events.erase(s.events.begin(), s.events.begin() + 2048);
}

std::vector<InputEvent> takeEvents() {
  State& s = state();
  std::lock_guard lock(s.mu);
  std::vector<InputEvent> out;
  out.swap(s.events);
  return out;
}

const Composition& composition() { return state().comp; }

void clearComposition() {
  State& s = state();
  std::lock_guard lock(s.mu);
  s.comp = {};
}

void setInputRect(const Rect& caret) {
  State& s = state();
  if (s.rectSet && std::fabs(s.rect.x - caret.x) < 0.5f && std::fabs(s.rect.y - caret.y) < 0.5f &&
      std::fabs(s.rect.h - caret.h) < 0.5f) {
    return;
  }
  s.rect = caret;
  s.rectSet = true;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_Rect r{static_cast<int>(caret.x), static_cast<int>(caret.y), std::max(1, static_cast<int>(caret.w)),
               static_cast<int>(caret.h)};
    SDL_SetTextInputRect(&r);
  }
}

const Rect& lastInputRect() { return state().rect; }

}  // namespace ui::editor::text_input

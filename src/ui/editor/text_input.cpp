#include "ui/editor/text_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ui::editor::text_input {

namespace {

struct State {
  std::mutex mu;
  std::string committed;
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
  if (event->type == SDL_TEXTINPUT || event->type == SDL_TEXTEDITING) handleEvent(*event);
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
    s.committed += event.text.text;
    s.comp = {};
  } else if (event.type == SDL_TEXTEDITING) {
    s.comp.text = event.edit.text;
    s.comp.cursor = event.edit.start;
  }
}

std::string takeCommitted() {
  State& s = state();
  std::lock_guard lock(s.mu);
  std::string out;
  out.swap(s.committed);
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

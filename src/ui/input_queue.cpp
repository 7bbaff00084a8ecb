#include "ui/input_queue.h"

#include <SDL_keyboard.h>

#include <bitset>

namespace ui {

bool chordTypesText(uint16_t mod) {
  if (mod & KMOD_MODE) return true;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  if (!ctrl && !alt) return true;
  // Right Alt alone is AltGr on the Linux layouts that have one; Ctrl with Alt is how Windows
  // reports AltGr.
  if (alt && !ctrl) return (mod & KMOD_LALT) == 0;
  return ctrl && alt;
}

bool movesFocus(const SDL_KeyboardEvent& key) {
  const SDL_Scancode sc = key.keysym.scancode;
  if ((sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI) || sc == SDL_SCANCODE_MODE ||
      sc == SDL_SCANCODE_CAPSLOCK || sc == SDL_SCANCODE_NUMLOCKCLEAR || sc == SDL_SCANCODE_SCROLLLOCK) {
    return false;
  }
  if (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return true;
  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_TAB: return true;
    default: break;
  }
  return (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) || (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24);
}

void InputQueue::push(const SDL_Event& event) { pending_.push_back(event); }

std::vector<SDL_Event> InputQueue::nextFrame() {
  std::vector<SDL_Event> out;
  const bool hold = holdNext_;
  holdNext_ = false;
  if (hold && heldInARow_ < kMaxHeldFrames) {
    ++heldInARow_;
    return out;
  }
  heldInARow_ = 0;
  bool pressed = false;
  std::bitset<SDL_NUM_SCANCODES> released;
  while (!pending_.empty()) {
    const SDL_Event e = pending_.front();
    // ImGui keeps one key state per frame: a key released after a press in this frame would never
    // be seen as down, and a modifier released after its chord key would be gone by the frame that
    // reads the chord. A key pressed again after its release in this frame would never be seen as
    // up, so the second press (Ctrl+= twice in a row) would be lost.
    if (e.type == SDL_KEYUP && pressed) break;
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
      const auto sc = static_cast<size_t>(e.key.keysym.scancode);
      if (sc < released.size()) {
        if (e.type == SDL_KEYDOWN && released.test(sc)) break;
        if (e.type == SDL_KEYUP) released.set(sc);
      }
    }
    pending_.pop_front();
    switch (e.type) {
      case SDL_TEXTINPUT:
        if (!(textFollowsKey_ && !chordTypesText(keyMod_))) out.push_back(e);
        continue;
      case SDL_KEYDOWN:
        textFollowsKey_ = true;
        keyMod_ = e.key.keysym.mod;
        pressed = true;
        break;
      case SDL_KEYUP:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_TEXTEDITING: textFollowsKey_ = false; break;
      default: break;  // wake-ups and window events may come between a key and its text
    }
    out.push_back(e);
    if (e.type == SDL_KEYDOWN && movesFocus(e.key)) {
      // The key's own text comes with it; what follows waits until the focus has settled.
      while (!pending_.empty() && pending_.front().type == SDL_TEXTINPUT) {
        if (chordTypesText(keyMod_)) out.push_back(pending_.front());
        pending_.pop_front();
      }
      endedAtFocusKey_ = true;
      break;
    }
  }
  return out;
}

void InputQueue::endFrame() {
  holdNext_ = holdAsked_ || endedAtFocusKey_;
  holdAsked_ = false;
  endedAtFocusKey_ = false;
}

void InputQueue::reset() { *this = InputQueue(); }

InputQueue& inputQueue() {
  static InputQueue q;
  return q;
}

void holdInput() { inputQueue().hold(); }

}  // namespace ui

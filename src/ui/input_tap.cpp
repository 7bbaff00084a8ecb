/*
 * Applies each keyboard event the host routes into a frame to ImGui's IO using the event's own
 * modifiers, and records it for its window. route() writes IO and appends to the window's list,
 * events() reads that list during the frame, and endFrame() empties every list and advances the
 * counter. All of this shares one static State. keepFocusAfterAltChords reads the same lists right
 * after NewFrame.
 */
#include "ui/input_tap.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

#include "ui/fonts.h"

namespace ui::input_tap {
namespace {

struct Recorded {
  WindowId window;
  std::vector<SDL_Event> events;
};

struct State {
  bool fed = false;
  // Lists are emptied by endFrame but never removed, so a window keeps its entry once seen.
  std::vector<Recorded> windows;
  uint64_t frame = 0;
  // Empty until the first key event is routed.
  std::optional<uint16_t> keyMods;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

bool fed() { return state().fed; }
void setFed(bool on) { state().fed = on; }

// The span views the window's vector; a later route or endFrame can invalidate it, so read it
// before routing more events.
std::span<const SDL_Event> events(WindowId window) {
  for (const Recorded& r : state().windows)
    if (r.window == window) return r.events;
  return {};
}

uint64_t frameNumber() { return state().frame; }

bool isKeyboard(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT ||
         event.type == SDL_TEXTEDITING;
}

void route(WindowId window, const SDL_Event& event) {
  ImGuiIO& io = ImGui::GetIO();
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    const int key = event.key.keysym.scancode;
    // Scancodes beyond KeysDown's size only set the modifiers.
    if (key >= 0 && key < static_cast<int>(IM_ARRAYSIZE(io.KeysDown))) io.KeysDown[key] = event.type == SDL_KEYDOWN;
    // SDL's current modifier state is already past every queued event: Ctrl+S arriving in one
    // batch would read as plain S. The event's own state is exact.
    const Uint16 mod = event.key.keysym.mod;
    state().keyMods = mod;
    io.KeyCtrl = (mod & KMOD_CTRL) != 0;
    io.KeyShift = (mod & KMOD_SHIFT) != 0;
    io.KeyAlt = (mod & KMOD_ALT) != 0;
    io.KeySuper = (mod & KMOD_GUI) != 0;
  } else if (event.type == SDL_TEXTINPUT) {
    io.AddInputCharactersUTF8(event.text.text);
    // Its glyphs are added to the atlas before the frame that shows them.
    fonts::noteText(event.text.text);
  } else if (event.type == SDL_TEXTEDITING) {
    fonts::noteText(event.edit.text);
  }
  State& s = state();
  for (Recorded& r : s.windows) {
    if (r.window == window) {
      r.events.push_back(event);
      return;
    }
  }
  // The first event for a window creates its entry.
  s.windows.push_back({window, {event}});
}

std::optional<uint16_t> lastKeyMods() { return state().keyMods; }

void keepFocusAfterAltChords(WindowId window) {
  ImGuiContext* g = ImGui::GetCurrentContext();
  // Does nothing unless ImGui has armed the menu-layer toggle.
  if (!g || !g->NavWindowingToggleLayer) return;
  for (const SDL_Event& e : events(window)) {
    if (e.type != SDL_KEYDOWN || !(e.key.keysym.mod & KMOD_ALT)) continue;
    const SDL_Scancode sc = e.key.keysym.scancode;
    // A modifier-only press, such as Alt itself, does not cancel the toggle.
    if (!(sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI)) {
      g->NavWindowingToggleLayer = false;
      return;
    }
  }
}

void endFrame() {
  State& s = state();
  for (Recorded& r : s.windows) r.events.clear();
  ++s.frame;
}

}  // namespace ui::input_tap

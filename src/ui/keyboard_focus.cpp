// The keyboard's owner and handing it back (see keyboard_focus.h).
#include "ui/keyboard_focus.h"

#include <SDL_events.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/host.h"
#include "ui/input_queue.h"

namespace ui::keyboard {

Owner current() {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g) return {};
  Owner o;
  if (ImGui::GetIO().WantTextInput && g->ActiveId != 0 && ImGui::GetInputTextState(g->ActiveId)) o.item = g->ActiveId;
  if (g->NavWindow) o.window = g->NavWindow->ID;
  return o;
}

bool giveBack(const Owner& owner) {
  if (!ImGui::GetCurrentContext() || owner.window == 0) return false;
  ImGuiWindow* w = ImGui::FindWindowByID(owner.window);
  if (!w) return false;
  ImGui::FocusWindow(w);
  // Only a field whose editing state ImGui still keeps (no other field was edited since) is made
  // active again; it then keeps its caret, selection and undo steps.
  if (owner.item != 0 && ImGui::GetInputTextState(owner.item)) {
    ImGui::SetActiveID(owner.item, w);
    ImGui::SetFocusID(owner.item, w);
  }
  holdInput();
  return true;
}

void replayKey(SDL_Scancode key, SDL_Keycode sym, uint16_t mods) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mods;
  e.key.windowID = currentWindow().value;
  inputQueue().push(e);
  e.type = SDL_KEYUP;
  e.key.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  inputQueue().push(e);
  holdInput();
}

}  // namespace ui::keyboard

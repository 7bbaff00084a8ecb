#include "app/core/key_layer.h"

#include <SDL_keyboard.h>
#include <imgui.h>

#include "app/app.h"
#include "app/core/key_chord.h"
#include "app/docs/docs.h"
#include "ui/keyboard_focus.h"
#include "ui/input_tap.h"

namespace app {
namespace {

// Which Alt is held is not in ImGui's state: the key event's own modifiers tell AltGr (right Alt, the
// mode key) apart; SDL's current state where no event went through the tap.
uint16_t altBits() {
  const uint16_t sdl = ui::input_tap::fed() && ui::input_tap::lastKeyMods() ? *ui::input_tap::lastKeyMods()
                                                                            : static_cast<uint16_t>(SDL_GetModState());
  if (sdl & KMOD_MODE) return KMOD_MODE;
  if (sdl & KMOD_RALT) return KMOD_RALT;
  return KMOD_LALT;
}

uint16_t sdlModsOf(bool ctrl, bool shift, bool alt, bool super) {
  uint16_t m = 0;
  if (ctrl) m |= KMOD_LCTRL;
  if (shift) m |= KMOD_LSHIFT;
  if (alt) m |= altBits();
  if (super) m |= KMOD_LGUI;
  return m;
}

bool isModifierKey(int k) { return k >= SDL_SCANCODE_LCTRL && k <= SDL_SCANCODE_RGUI; }

// The command bound to the chord, also through the key's shifted character (Ctrl+Shift+= is Ctrl++).
const std::string* boundCommand(const Keymap& map, const Chord& chord, KeyContext focus) {
  if (const std::string* cmd = map.lookup(chord, focus)) return cmd;
  if (auto shifted = shiftedChordOf(chord)) return map.lookup(*shifted, focus);
  return nullptr;
}

}  // namespace

void runGlobalKeys(App& a) {
  const ImGuiIO& io = ImGui::GetIO();
  // Who has the keyboard, remembered while the menu bar is closed and no click is under way (the
  // press that opens the menu already takes the keyboard): the edit commands chosen in it go there.
  Workbench& w = a.services.workbench;
  const Doc* active = activeDoc(a);
  const bool editorFocused = active && active->st && active->st->hasFocus();
  bool clicking = false;
  for (int b = 0; b < IM_ARRAYSIZE(io.MouseDown); ++b) clicking = clicking || io.MouseDown[b] || io.MouseReleased[b];
  if (!w.menuOpen && !clicking) {
    w.editorHadKeyboard = editorFocused;
    w.keyboard = ui::keyboard::current();
  }
  // Undo and clipboard keys are the focused widget's own; with nothing focused they reach the editor.
  const KeyContext focus = io.WantTextInput ? KeyContext::Field
                           : editorFocused  ? KeyContext::Anywhere
                                            : KeyContext::Widget;
  const uint16_t mods = sdlModsOf(io.KeyCtrl, io.KeyShift, io.KeyAlt, io.KeySuper);
  for (int k = 0; k < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)); ++k) {
    if (isModifierKey(k) || !ImGui::IsKeyPressed(k, false)) continue;
    auto chord = chordOf(static_cast<SDL_Scancode>(k), mods);
    if (!chord) continue;
    if (const std::string* cmd = boundCommand(a.services.keymap, *chord, focus)) {
      // Editor bindings are the editor's key filter's; the lookup above never returns them.
      a.services.commands.run(*cmd);
    }
  }
}

ui::editor::KeyResult editorKey(App& a, const ui::editor::KeyChord& k) {
  using ui::editor::Mod;
  auto chord = chordOf(k.key, sdlModsOf(has(k.mods, Mod::Ctrl), has(k.mods, Mod::Shift), has(k.mods, Mod::Alt),
                                        has(k.mods, Mod::Super)));
  if (!chord) return ui::editor::KeyResult::Pass;
  for (const Binding& b : a.services.keymap.bindings()) {
    if (b.context != KeyContext::Editor || !(b.chord == *chord)) continue;
    a.services.commands.run(b.command);
    return ui::editor::KeyResult::Handled;
  }
  return ui::editor::KeyResult::Pass;
}

}  // namespace app

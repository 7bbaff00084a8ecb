// The edit commands (see edit_commands.h).
#include "app/menus/edit_commands.h"

#include <SDL_keyboard.h>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "ui/keyboard_focus.h"

namespace app::menus {
namespace {

using ui::editor::EditorCommand;

// One row per edit command: its registry id and title key, the editor command it runs when the
// editor gets it, and the Ctrl chord replayed into a text field that holds the keyboard instead.
struct EditCommand {
  const char* id;
  const char* titleKey;
  EditorCommand command;
  SDL_Scancode key;  // the key a text field takes the command as, with Ctrl (and Shift)
  bool shift;
};

// Redo shares Z with undo and differs only by `shift`, so it replays Ctrl+Shift+Z. The commands'
// lambdas keep a reference to their row, which is sound because this namespace-scope array lives
// for the whole program.
constexpr EditCommand kEditCommands[] = {
    {"edit.undo", "menu.edit.undo", EditorCommand::Undo, SDL_SCANCODE_Z, false},
    {"edit.redo", "menu.edit.redo", EditorCommand::Redo, SDL_SCANCODE_Z, true},
    {"edit.cut", "menu.edit.cut", EditorCommand::Cut, SDL_SCANCODE_X, false},
    {"edit.copy", "menu.edit.copy", EditorCommand::Copy, SDL_SCANCODE_C, false},
    {"edit.paste", "menu.edit.paste", EditorCommand::Paste, SDL_SCANCODE_V, false},
    {"edit.selectAll", "menu.edit.selectAll", EditorCommand::SelectAll, SDL_SCANCODE_A, false},
};

// The active document only when it has an editor (`st`); null otherwise, so every caller can skip
// documents that have no editor.
Doc* editorDoc(App& a) {
  Doc* d = activeDoc(a);
  return d && d->st ? d : nullptr;
}

// Sends the command to one target only. A text field holding the keyboard gets it as a key press;
// otherwise the active editor runs it; with neither, nothing happens.
void route(App& a, const EditCommand& c) {
  const Workbench& w = a.services.workbench;
  // A text field being edited wins over the editor around it (its find bar).
  if (w.keyboard.item != 0 && ui::keyboard::giveBack(w.keyboard)) {
    // Left Ctrl is always set and left Shift only for rows marked `shift`: redo gives
    // KMOD_LCTRL|KMOD_LSHIFT, the rest KMOD_LCTRL alone. The scancode is mapped to the current
    // layout's keycode before replaying.
    const auto mods = static_cast<uint16_t>(KMOD_LCTRL | (c.shift ? KMOD_LSHIFT : 0));
    ui::keyboard::replayKey(c.key, SDL_GetKeyFromScancode(c.key), mods);
    return;
  }
  if (Doc* d = editorDoc(a)) {
    // The editor is focused before the command runs, so the keyboard is back with it afterwards.
    d->st->focus();
    d->st->run(c.command);
  }
}

}  // namespace

void installEditCommands(Services& s) {
  App& a = s.app;
  for (const EditCommand& c : kEditCommands) {
    s.commands.add({.id = c.id,
                    .titleKey = c.titleKey,
                    .icon = "",
                    .run = [&a, &c] { route(a, c); },
                    .enabled = [&a] {
                      const Workbench& w = a.services.workbench;
                      // Enabled whenever some widget holds the keyboard, even without an editor;
                      // whether the field takes the key back is only decided when the command
                      // runs.
                      return editorDoc(a) != nullptr || w.keyboard.item != 0;
                    }});
  }
  // Block comment has no chord row, so it never goes to a text field and is enabled only with an
  // editor document.
  s.commands.add({.id = "edit.toggleBlockComment",
                  .titleKey = "menu.edit.commentBlock",
                  .icon = "",
                  .run = [&a] {
                    if (Doc* d = editorDoc(a)) d->st->run(EditorCommand::ToggleBlockComment);
                  },
                  .enabled = [&a] { return editorDoc(a) != nullptr; }});
}

}  // namespace app::menus

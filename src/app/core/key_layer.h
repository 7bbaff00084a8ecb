// The host's key layer: this frame's key presses looked up in the keymap and their commands run in
// the frame of the key. The view runs the global pass (context Field while a text field has the
// keyboard, else Anywhere); a document's editor hands each chord to editorKey first (context Editor).
// UI thread.
#pragma once
#include "ui/editor/editor_types.h"

namespace app {

struct App;

// Runs the commands bound to the keys pressed this frame outside the editor's own bindings.
void runGlobalKeys(App& a);
// Runs the command bound to an editor-focus chord; Pass for every other chord.
ui::editor::KeyResult editorKey(App& a, const ui::editor::KeyChord& chord);

}  // namespace app

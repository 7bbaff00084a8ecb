// The editor area's document slots: the active document's editor with the status bar under it, or,
// with no document open, the folder's name and the empty-editor hint. Keeps the window title's
// modified mark in step with the buffer. UI thread, once per frame through the editor-area slots.
#pragma once
#include <optional>

#include "app/app.h"
#include "ui/layout.h"

namespace app {

// The active document; nullopt when none is open.
std::optional<ui::Node> documentView(App& a);
ui::Node emptyEditorView(App& a);

}  // namespace app

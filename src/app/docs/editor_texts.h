// The editor's visible texts (its find and replace bar) in the interface language, taken from the
// message catalog. UI thread; the documents set them on every new editor and again when the
// settings (and with them the language) change.
#pragma once
#include "ui/editor/editor_options.h"

namespace app {

ui::editor::EditorTexts editorTexts();

}  // namespace app

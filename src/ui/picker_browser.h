// The in-window file and folder browser behind pickPath: state on the UI thread, drawn by
// pickerLayer() as a modal layer. Only picker.cpp opens it.
#pragma once
#include "ui/picker.h"

namespace ui {

// Opens the browser at opts.startDir (an absolute folder); `done` runs once with the choice.
void openBrowser(PickOptions opts, PickDone done);

}  // namespace ui

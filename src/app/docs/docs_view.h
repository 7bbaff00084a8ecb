// The editor area until the tabs exist: the active document's editor filling the workbench, or the
// folder's name and the empty-editor hint when no document is open. Runs a pending editor command
// first and keeps the window title's modified mark in step with the buffer. UI thread, once per frame
// through App::workbenchView.
#pragma once
#include "app/app.h"
#include "ui/layout.h"

namespace app {

ui::Node docsView(App& a);

}  // namespace app

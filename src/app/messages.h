// Where alert and info (app.h) show their dialogs: the workbench window once it exists. Any thread
// may read it; App::Start and App::Close set it on the UI thread.
#pragma once
#include "ui/host_types.h"

namespace app {

void setMessageWindow(ui::WindowId win);

}  // namespace app

// What the application gives every capability: the command registry, the keymap, the menus, the
// events and the workbench (layout and slots), with the App for the window, the settings, the workspace
// root and the documents. One per window process, a member of App; UI thread only. A capability's
// install(Services&) registers what it adds here and keeps its own state in what it registers.
#pragma once
#include <functional>

#include "app/core/app_events.h"
#include "app/core/commands.h"
#include "app/core/keymap.h"
#include "app/core/menus.h"
#include "app/workbench/workbench.h"

namespace app {

struct App;

struct Services {
  explicit Services(App& owner) : app(owner) {}
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  App& app;
  CommandRegistry commands;
  Keymap keymap = defaultKeymap();
  Menus menus;
  Workbench workbench;
  // Runs the folder picker in place of the toolkit's (tests); unset: the toolkit's picker.
  std::function<void()> pickFolder;
  // Last, so that it goes first: subscribers hold capability state (per-document layers among it)
  // that must go while the documents still exist.
  AppEvents events;
};

}  // namespace app

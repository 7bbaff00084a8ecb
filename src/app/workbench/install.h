// Installs the workbench's own parts: the layout commands and their menu entries, the project panel
// frame, the bottom panel's pages (each with its empty message until its capability replaces it),
// and the status bar's panel toggle. Called first by installCapabilities.
#pragma once

namespace app {

struct Services;

void installWorkbench(Services& s);
void installLayoutCommands(Services& s);

}  // namespace app

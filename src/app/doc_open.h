// Opening what the command line names until the command-line rules of the workbench exist: a folder
// opens as the workspace; a file opens its folder as the workspace and then the file. Called once by
// main before the loop starts; the opening itself runs at the end of App::Start.
#pragma once
#include <string>
#include <vector>

#include "app/app.h"

namespace app {

// `args` are the program's arguments without the program name; only the first one is used.
void openCommandLine(App& a, const std::vector<std::string>& args);

}  // namespace app

// What the command line names at start, read against the file system and then opened: the first
// folder given becomes the workspace (with no folder, the first file's folder does; with nothing
// named, or files only to view, the last run's workspace), every file opens in a tab in the order
// given, and whatever cannot be opened is named in one message in the window. planCommandLine is pure
// apart from reading the file system; openFromArgs is called once by main before the loop starts and
// does its work at the end of App::Start, on the UI thread.
#pragma once
#include <string>
#include <vector>

#include "app/app.h"
#include "app/docs/docs.h"

namespace app {

enum class ArgProblem {
  Missing,          // no such file or folder
  Unreadable,       // the system could not look at it (its words in `why`)
  NotFileOrFolder,  // a device, a pipe or a socket
  ExtraFolder,      // a folder after the first: one window opens one folder
  UnknownOption,    // starts with '-' and is no option the program knows
};

struct BadArg {
  ArgProblem problem = ArgProblem::Missing;
  std::string arg;  // as given on the command line
  std::string why;  // the system's words for Unreadable
};

struct CommandLinePlan {
  std::string workspace;           // absolute and cleaned; empty: none
  std::vector<std::string> files;  // absolute and cleaned, in the order given
  std::vector<BadArg> badArgs;     // in the order given
  OpenMode mode = OpenMode::Normal;
};

// `args` are the program's arguments without the program name; relative paths are taken against
// `cwd`. "--view" opens the files view-only, "--new-window" is accepted (the claim in main has read
// it), "--" ends the options.
CommandLinePlan planCommandLine(const std::vector<std::string>& args, const std::string& cwd);

// The bad arguments as one message, a line per path, in the interface language.
std::string describeBadArgs(const std::vector<BadArg>& badArgs);

// Plans the command line against the working folder and, at the end of App::Start, opens the
// workspace, then each file, then shows the message about the rest when there is any.
void openFromArgs(App& a, const std::vector<std::string>& args);

}  // namespace app

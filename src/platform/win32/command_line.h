// Building a Windows command line from an argv vector, and the environment block of a child. The
// quoting follows the rules the C runtime and CommandLineToArgvW use to split a command line, so
// each argument reaches the child exactly; batch files, which cmd.exe parses by rules of its own,
// get a cmd.exe command line and arguments that cmd could read as syntax are refused. Pure apart
// from reading the environment and the system folder; any thread. Used by process.cpp.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace platform::win {

// One argument in the form the C runtime splits back into exactly `arg`.
std::wstring quoteArgument(std::wstring_view arg);

// True for a program that Windows runs through cmd.exe (.bat, .cmd).
bool isBatchFile(std::string_view exe);

struct CommandLine {
  std::wstring application;  // the program CreateProcessW starts
  std::wstring line;         // its command line
};

// The command line for `exe` (a resolved path) and `argv` (argv[0] included). For a batch file:
// cmd.exe /d /v:off /s /c "...", with an argument holding & | < > ^ % " ! or a line break refused.
util::Result<CommandLine> commandLineFor(const std::string& exe, const std::vector<std::string>& argv);

// The inherited environment with `extra` ("NAME=value") merged over it: names compare without
// regard to case, later entries win, and the result is sorted as Windows expects, as one block
// ending in two NULs.
std::wstring environmentBlock(const std::vector<std::string>& extra);
// The same as a list of entries, for tests.
std::vector<std::wstring> mergedEnvironment(const std::vector<std::wstring>& inherited,
                                            const std::vector<std::string>& extra);

}  // namespace platform::win

// The crash log: one record appended to configuration folder + "crash.log" when the program dies of
// an uncaught exception (std::set_terminate) or a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT), then the failure goes on to end the process. The folder is opened when the guard is
// installed, so the record is written from the handler with async-signal-safe calls only; the folder
// is never created and the file only appears when there is something to write. Installed once by
// main on the main thread.
#pragma once
#include <string>

namespace app {

// Installs the guard for the crash log in `folder` (empty: nothing is ever written).
void installCrashGuard(const std::string& folder);

}  // namespace app

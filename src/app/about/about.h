// The About window's facts: the platform and toolchain lines it shows. The window itself is
// App::About / App::aboutView (about.cpp). Pure; any thread.
#pragma once
#include <string>

namespace app {

// "linux / amd64" for this build: the operating system and processor names.
std::string platformLine();
// The compiler the program was built with, e.g. "g++ 12.2.0".
std::string toolchainLine();

}  // namespace app

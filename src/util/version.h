// The product's version, one string for the program, the welcome view, About and the language-server
// client's `initialize`; the build takes it from the project's version in CMakeLists.txt. Any thread.
#pragma once

namespace util {

const char* productVersion();

}  // namespace util

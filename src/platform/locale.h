// The process's character-type locale. Corvo's text is UTF-8 throughout, but some system libraries
// convert text through the C library's locale: X11 window titles (WM_NAME, _NET_WM_NAME) and input
// methods. Called once by main before any window exists; main thread.
#pragma once
#include <string>

namespace platform {

// Takes the user's character-type locale when its encoding is UTF-8, else the first UTF-8 locale
// the system has (C.UTF-8), and returns its name ("C" when none could be set). Only the character
// type changes: numbers, dates and messages keep the "C" rules the program's formats rely on.
std::string useUtf8Locale();

}  // namespace platform

// Character classes the formatter needs from the Unicode tables: ICU's on Linux, the system's own
// on Windows. Pure; any thread.
#pragma once

namespace util {

// True for letters, marks, numbers, punctuation and symbols; false for spaces, controls, format
// characters, surrogates, private use and unassigned code points.
bool isGraphicChar(char32_t cp);

}  // namespace util

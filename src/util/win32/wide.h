// The Windows side's shared helpers: UTF-8 to UTF-16 and back for the wide system calls, system
// error texts, and paths in the long form ("\\?\C:\..." and "\\?\UNC\server\share\...") that lifts
// the 260-character limit. Pure functions apart from the working folder read by longPath; any thread.
// Used by util/win32 and platform/win32.
#pragma once
#include <string>
#include <string_view>

namespace util::win {

// Invalid UTF-8 becomes U+FFFD; unpaired surrogates become U+FFFD on the way back.
std::wstring widen(std::string_view s);
std::string narrow(std::wstring_view s);

// The system's words for an error code (GetLastError), without the trailing line break.
std::string errorText(unsigned long code);
// "op path: words" for the last error of the calling thread.
std::string lastError(const char* op, const std::string& path);

// `path` made absolute, cleaned by the system and given the long-path prefix, so any length works.
// Device names ("\\.\pipe\x") and already prefixed paths are kept as they are.
std::wstring longPath(const std::string& path);
std::wstring longPath(std::wstring_view path);

}  // namespace util::win

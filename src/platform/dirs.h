// Where the IDE keeps its files: the user's configuration and cache folders (XDG on Linux, roaming
// and local application data on Windows) and the per-application folders under them. Reads the
// environment only; any thread. The folders are named, not created (util::makeDirs does that).
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The user's home folder, or empty when the system cannot name it.
std::string homeDir();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; empty when neither can be named.
std::string configHome();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache; empty when neither can be named.
std::string cacheHome();
// configHome() or cacheHome() followed by the application's folder ("corvo"); empty with them.
std::string configDirFor(std::string_view app);
std::string cacheDirFor(std::string_view app);

}  // namespace platform

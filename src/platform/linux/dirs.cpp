// XDG base directories. A relative XDG value is ignored, as the XDG rules require, so a stray
// setting can never put the IDE's files under whatever folder it was started from.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/dirs.h"
#include "platform/paths.h"

namespace platform {

namespace {

std::string absoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || !isAbsolutePath(v)) return {};
  return cleanPath(v);
}

std::string xdgOr(const char* var, std::string_view fallbackUnderHome) {
  std::string v = absoluteEnv(var);
  if (!v.empty()) return v;
  std::string home = homeDir();
  return home.empty() ? std::string() : joinPath(home, fallbackUnderHome);
}

std::string under(const std::string& base, std::string_view app) {
  // An application name is one folder name, never a path of its own.
  if (base.empty() || app.empty() || app.find('/') != std::string_view::npos || app == "." || app == "..") {
    return {};
  }
  return joinPath(base, app);
}

}  // namespace

std::string homeDir() {
  std::string home = absoluteEnv("HOME");
  if (!home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && isAbsolutePath(found->pw_dir)) {
    return cleanPath(found->pw_dir);
  }
  return {};
}

std::string configHome() { return xdgOr("XDG_CONFIG_HOME", ".config"); }
std::string cacheHome() { return xdgOr("XDG_CACHE_HOME", ".cache"); }
std::string configDirFor(std::string_view app) { return under(configHome(), app); }
std::string cacheDirFor(std::string_view app) { return under(cacheHome(), app); }

}  // namespace platform

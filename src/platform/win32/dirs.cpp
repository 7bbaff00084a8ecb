// Windows folders: configuration under the roaming application data (%APPDATA%), caches under the
// local one (%LOCALAPPDATA%), home at the user profile. The variables are read first (the system
// sets them to the known folders; tests and portable setups may point them elsewhere) and only when
// absolute; otherwise SHGetKnownFolderPath names the folder.
#include <windows.h>
#include <shlobj.h>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/win32/env.h"
#include "util/win32/wide.h"

namespace platform {

namespace {

std::string absoluteEnv(const char* name) {
  auto v = win::getEnv(name);
  if (!v || !isAbsolutePath(*v)) return {};
  return cleanPath(*v);
}

std::string knownFolder(REFKNOWNFOLDERID id) {
  PWSTR p = nullptr;
  std::string out;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &p)) && p != nullptr) {
    out = util::win::narrow(p);
  }
  if (p != nullptr) ::CoTaskMemFree(p);
  return isAbsolutePath(out) ? cleanPath(out) : std::string();
}

std::string envOr(const char* var, REFKNOWNFOLDERID id) {
  std::string v = absoluteEnv(var);
  return v.empty() ? knownFolder(id) : v;
}

std::string under(const std::string& base, std::string_view app) {
  // An application name is one folder name, never a path of its own.
  if (base.empty() || app.empty() || app.find_first_of("/\\:") != std::string_view::npos || app == "." ||
      app == "..") {
    return {};
  }
  return joinPath(base, app);
}

}  // namespace

std::string homeDir() { return envOr("USERPROFILE", FOLDERID_Profile); }
std::string configHome() { return envOr("APPDATA", FOLDERID_RoamingAppData); }
std::string cacheHome() { return envOr("LOCALAPPDATA", FOLDERID_LocalAppData); }
std::string configDirFor(std::string_view app) { return under(configHome(), app); }
std::string cacheDirFor(std::string_view app) { return under(cacheHome(), app); }

}  // namespace platform

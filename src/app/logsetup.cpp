// The log file and its rotation (see logsetup.h).
#include "app/logsetup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "app/dirs.h"
#include "platform/paths.h"
#include "util/atomic_file.h"
#include "util/log.h"

namespace app {
namespace {

std::string gLogPath;  // set once at start, before other threads exist

}  // namespace

void rotateLog(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || uint64_t(st.st_size) <= kLogRotateBytes) return;
  std::string old = path + ".1";
  ::unlink(old.c_str());
  if (std::rename(path.c_str(), old.c_str()) != 0) {
    // The file is not yet redirected, so this line reaches standard error only.
    util::logf("日志轮转失败，继续追加：%v", util::format("rename %s %s: %s", path, old, std::strerror(errno)));
  }
}

std::string setupLogIn(const std::string& dir) {
  if (dir.empty() || !util::makeDirs(dir)) return {};
  std::string path = platform::joinPath(dir, "corvo.log");
  rotateLog(path);
  if (!util::setLogFile(path)) return {};
  gLogPath = path;
  return path;
}

std::string SetupLog() { return setupLogIn(cacheDir()); }

std::string logPath() { return gLogPath; }

}  // namespace app

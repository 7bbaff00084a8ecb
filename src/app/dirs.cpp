// The configuration and cache folders and the one-time move of the legacy folder (see dirs.h).
#include "app/dirs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/dirs.h"
#include "platform/paths.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// Copies one regular file without following a link at either end; false when it was skipped.
bool copyFile(const std::string& from, const std::string& to) {
  // O_NOFOLLOW on both opens refuses a link at either end. The fstat check runs on the descriptor
  // that was opened, so it tests the file that will actually be read.
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char buf[64 * 1024];
  bool ok = true;
  // Reads are retried on EINTR. The inner loop writes until the whole chunk is out, because a
  // write may be short.
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // ok stays true only on end of file; on a read or write error the partly written target is
      // left in place.
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  ::close(out);
  return ok;
}

}  // namespace

void copyTree(const std::string& src, const std::string& dst) {
  std::error_code ec;
  fs::directory_iterator it(src, ec);
  if (ec) return;
  fs::create_directories(dst, ec);
  if (ec) return;
  ::chmod(dst.c_str(), 0755);
  // An error while advancing the iterator stops the listing for this folder; an entry whose status
  // cannot be read is only skipped.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& e = *it;
    // symlink_status describes a link itself, so a link to a folder is neither entered nor copied.
    fs::file_status st = e.symlink_status(ec);
    if (ec) continue;
    std::string name = e.path().filename().string();
    std::string from = platform::joinPath(src, name), to = platform::joinPath(dst, name);
    if (fs::is_directory(st)) {
      copyTree(from, to);
    } else if (fs::is_regular_file(st)) {
      copyFile(from, to);
    }
    // Links, sockets, pipes and devices are left behind on purpose.
  }
}

void migrateLegacyDir(const std::string& legacy, const std::string& target) {
  std::error_code ec;
  // An existing target, even a dangling link, means the move has already happened or is not
  // wanted.
  if (fs::exists(fs::symlink_status(target, ec))) return;
  if (!fs::is_directory(fs::symlink_status(legacy, ec))) return;
  // A rename moves the folder in one step. When it fails, for instance across file systems, the
  // tree is copied instead and the legacy folder stays.
  if (std::rename(legacy.c_str(), target.c_str()) == 0) return;
  copyTree(legacy, target);
}

std::string configDir() {
  std::string roaming = platform::configHome();
  if (roaming.empty()) return {};
  std::string target = platform::joinPath(roaming, "corvo");
  // Every call runs the migration check; once the target exists it returns at its first test.
  migrateLegacyDir(platform::joinPath(roaming, "tarnwood"), target);
  return target;
}

std::string cacheDir() {
  std::string local = platform::cacheHome();
  if (local.empty()) return {};
  // Unlike configDir, no legacy folder is moved here.
  return platform::joinPath(local, "corvo");
}

}  // namespace app

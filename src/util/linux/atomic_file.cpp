// POSIX side of the whole-file helpers: the replace step through a temporary file, reads, folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "util/atomic_file.h"
#include "util/linux/fd_sink.h"

namespace util {

namespace {

Error sysError(const char* op, const std::string& path, int err) {
  return fail(std::string(op) + " " + path + ": " + std::strerror(err));
}

std::string dirOf(const std::string& path) {
  size_t k = path.rfind('/');
  if (k == std::string::npos) return ".";
  if (k == 0) return "/";
  return path.substr(0, k);
}

std::string baseOf(const std::string& path) {
  size_t k = path.rfind('/');
  return k == std::string::npos ? path : path.substr(k + 1);
}

// Closes the descriptor and removes the temporary file unless released.
struct TempFile {
  int fd = -1;
  std::string path;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

Result<TempReplace> replaceThroughTemp(const std::string& path, Likeness likeness, const ContentWriter& content) {
  if (path.empty()) return fail("write: empty path");
  const bool exact = likeness == Likeness::Exact;
  struct stat old {};
  bool existed = false;
  if (::stat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return fail("write " + path + ": not a regular file");
    existed = true;
  } else if (errno != ENOENT) {
    return sysError("stat", path, errno);
  }

  TempFile tmp;
  tmp.path = dirOf(path) + "/." + baseOf(path) + ".corvo-XXXXXX";
  tmp.fd = ::mkostemp(tmp.path.data(), O_CLOEXEC);
  if (tmp.fd < 0) {
    int e = errno;
    tmp.path.clear();
    if (exact) return TempReplace::Unmatched;  // e.g. a read-only folder holding a writable file
    return sysError("create temporary file for", path, e);
  }
  // The owner first: changing it may clear mode bits that the mode then sets again. Keeping another
  // owner works only with the right to do so.
  if (existed) {
    struct stat mine {};
    bool same = ::fstat(tmp.fd, &mine) == 0 && mine.st_uid == old.st_uid && mine.st_gid == old.st_gid;
    if (!same) same = ::fchown(tmp.fd, old.st_uid, old.st_gid) == 0;
    if (!same && exact) return TempReplace::Unmatched;
  }
  if (::fchmod(tmp.fd, existed ? old.st_mode & 07777 : 0644) != 0) {
    if (exact) return TempReplace::Unmatched;
    return sysError("chmod", tmp.path, errno);
  }

  if (int err = posix::produce(tmp.fd, content)) return sysError("write", path, err);
  if (::fsync(tmp.fd) != 0) return sysError("sync", path, errno);
  int fd = tmp.fd;
  tmp.fd = -1;
  if (::close(fd) != 0) return sysError("close", path, errno);
  if (::rename(tmp.path.c_str(), path.c_str()) != 0) return sysError("rename", path, errno);
  tmp.path.clear();
  // The rename itself reaches the disk with the folder's entry; failing that is not an error.
  int dfd = ::open(dirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return TempReplace::Replaced;
}

Status writeFileAtomic(const std::string& path, std::string_view bytes) {
  if (path.empty()) return fail("write: empty path");
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Write through the link so it keeps pointing where the user made it point.
    char* real = ::realpath(path.c_str(), nullptr);
    if (real != nullptr) {
      target = real;
      std::free(real);
    }
  }
  auto r = replaceThroughTemp(target, Likeness::BestEffort, [&](ByteSink& sink) { sink.write(bytes); });
  if (!r) return r.failure();
  return {};
}

Result<std::string> readFile(const std::string& path, size_t maxBytes) {
  // Non-blocking open, so that a named pipe cannot stall the caller before the type check.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return sysError("open", path, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) < 0) return sysError("stat", path, errno);
  if (!S_ISREG(st.st_mode)) return fail("read " + path + ": not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    return fail("read " + path + ": file too large (" + std::to_string(st.st_size) + " bytes)");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string out;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // The file may grow while it is read: one byte past the limit is enough to tell.
  while (true) {
    if (got == out.size()) {
      if (out.size() > maxBytes) return fail("read " + path + ": file too large");
      const size_t limit = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
      out.resize(std::min(limit, std::max<size_t>(out.size() * 2, 4096)));
    }
    ssize_t r = ::read(fd, out.data() + got, out.size() - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return sysError("read", path, errno);
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  if (got > maxBytes) return fail("read " + path + ": file too large");
  out.resize(got);
  return out;
}

Status makeDirs(const std::string& path) {
  if (path.empty()) return fail("mkdir: empty path");
  std::string cur;
  size_t i = 0;
  while (i <= path.size()) {
    size_t k = path.find('/', i);
    if (k == std::string::npos) k = path.size();
    cur = path.substr(0, k);
    i = k + 1;
    if (cur.empty() || cur.back() == '/') continue;
    if (::mkdir(cur.c_str(), 0755) < 0 && errno != EEXIST) return sysError("mkdir", cur, errno);
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) < 0) return sysError("mkdir", path, errno);
  if (!S_ISDIR(st.st_mode)) return fail("mkdir " + path + ": not a folder");
  return {};
}

}  // namespace util

// Linux implementation of platform/doc_file.h on POSIX descriptors.
#include "platform/doc_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "util/atomic_file.h"
#include "util/linux/fd_sink.h"

namespace platform {
namespace {

using util::posix::produce;
using util::posix::writeAllAt;

std::string sysError(std::string_view op, const std::string& path, int err) {
  std::string m(op);
  m += ' ';
  m += path;
  m += ": ";
  m += strerror(err);
  return m;
}

util::Error fail(std::string_view op, const std::string& path, int err = errno) {
  return util::fail(sysError(op, path, err));
}

// Closes a descriptor on every path out of a function.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int reset() {
    int r = 0;
    if (fd >= 0) r = ::close(fd);
    fd = -1;
    return r;
  }
};

int64_t mtimeOf(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

FileType typeOf(mode_t m) {
  return S_ISREG(m) ? FileType::Regular : S_ISDIR(m) ? FileType::Directory : FileType::Other;
}

// Reads the whole file behind `fd` from offset 0 (used for the in-place backup).
int readAll(int fd, std::string& out) {
  out.clear();
  char buf[1 << 16];
  off_t off = 0;
  for (;;) {
    ssize_t n = ::pread(fd, buf, sizeof buf, off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    out.append(buf, static_cast<size_t>(n));
    off += n;
  }
}

util::Result<ReplaceMethod> createNew(const std::string& path, const ContentWriter& content) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644));
  if (fd.fd < 0) return fail("open", path);
  int err = produce(fd.fd, content);
  if (err == 0 && ::fsync(fd.fd) != 0) err = errno;
  if (err == 0 && fd.reset() != 0) err = errno;
  if (err != 0) {
    ::unlink(path.c_str());  // nothing was there before; leave nothing half-written
    return fail("write", path, err);
  }
  return ReplaceMethod::Created;
}

// Rewrites the file in place: the space is reserved first where the file system can, and the old
// content is kept in memory and written back if anything fails on the way.
util::Result<ReplaceMethod> rewriteInPlace(const std::string& path, int64_t sizeHint, const ContentWriter& content) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return fail("stat", path);
  if (!S_ISREG(target.st_mode)) return util::fail("write " + path + ": not a regular file");
  Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.fd < 0) return fail("open", path);
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) return fail("stat", path);
  if (!S_ISREG(st.st_mode)) return util::fail(path + ": not a regular file");
  std::string old;
  if (int err = readAll(fd.fd, old)) return fail("read", path, err);

  if (sizeHint > static_cast<int64_t>(old.size())) {
    int r = ::fallocate(fd.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(sizeHint));
    if (r != 0 && errno != EOPNOTSUPP && errno != ENOSYS) return fail("write", path);
  }
  off_t size = 0;
  int err = produce(fd.fd, content, &size);
  if (err == 0 && ::ftruncate(fd.fd, size) != 0) err = errno;
  if (err == 0 && ::fsync(fd.fd) != 0) err = errno;
  if (err == 0) {
    if (fd.reset() != 0) return fail("close", path);
    return ReplaceMethod::InPlace;
  }
  // Put the old content back; it fitted before, so its blocks are still ours.
  int back = writeAllAt(fd.fd, old, 0);
  if (back == 0 && ::ftruncate(fd.fd, static_cast<off_t>(old.size())) != 0) back = errno;
  if (back == 0) ::fsync(fd.fd);
  std::string msg = sysError("write", path, err);
  if (back != 0) msg += "; restoring the old content failed: " + std::string(strerror(back));
  return util::fail(msg);
}

enum class Attempt { Done, Unsuitable };

// Replaces the file through a temporary file with the old file's owner and mode (the shared replace
// step). Unsuitable when the temporary file cannot be made identical (then the caller writes in place).
util::Result<Attempt> replaceByRename(const std::string& path, const ContentWriter& content) {
  auto r = util::replaceThroughTemp(path, util::Likeness::Exact, content);
  if (!r) return util::fail(r.error());
  return *r == util::TempReplace::Replaced ? Attempt::Done : Attempt::Unsuitable;
}

}  // namespace

util::Result<FileStat> statFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail("stat", path);
  return FileStat{typeOf(st.st_mode), static_cast<int64_t>(st.st_size), mtimeOf(st)};
}

util::Result<FileHead> readFileHead(const std::string& path, size_t limit) {
  // The query comes first so that a device is never opened (opening some has side effects), and the
  // descriptor is opened non-blocking and checked again in case the path changed in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail("stat", path);
  if (S_ISDIR(st.st_mode)) return util::fail("read " + path + ": is a directory");
  if (!S_ISREG(st.st_mode)) return util::fail("read " + path + ": not a regular file");
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.fd < 0) return fail("open", path);
  if (::fstat(fd.fd, &st) != 0) return fail("stat", path);
  if (!S_ISREG(st.st_mode)) return util::fail("read " + path + ": not a regular file");

  FileHead head;
  head.size = static_cast<int64_t>(st.st_size);
  size_t want = std::min(limit, static_cast<size_t>(st.st_size));
  head.bytes.resize(want);
  size_t got = 0;
  // The file may grow or shrink while it is read: read up to the limit or the end, whichever first.
  for (;;) {
    if (got == head.bytes.size()) {
      if (got >= limit) break;
      head.bytes.resize(std::min(limit, got + (size_t{1} << 16)));
    }
    ssize_t n = ::read(fd.fd, head.bytes.data() + got, head.bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("read", path);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  head.bytes.resize(got);
  if (got >= limit) {
    char probe;
    ssize_t n;
    do {
      n = ::read(fd.fd, &probe, 1);
    } while (n < 0 && errno == EINTR);
    head.truncated = n > 0 || head.size > static_cast<int64_t>(limit);
  }
  return head;
}

util::Result<ReplaceMethod> replaceFile(const std::string& path, std::string_view bytes) {
  return replaceFileWith(path, static_cast<int64_t>(bytes.size()), [bytes](ByteSink& sink) { sink.write(bytes); });
}

util::Result<ReplaceMethod> replaceFileWith(const std::string& path, int64_t sizeHint, const ContentWriter& content) {
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) != 0) {
    if (errno == ENOENT) return createNew(path, content);
    return fail("stat", path);
  }
  if (S_ISDIR(lst.st_mode)) return util::fail("write " + path + ": is a directory");
  // A file we may not write stays protected: a rename would replace it all the same.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return fail("open", path);
  // A symbolic link or a file with other names is rewritten in place, so every name keeps seeing it.
  const bool plain = S_ISREG(lst.st_mode) && lst.st_nlink == 1;
  if (plain) {
    // Extended attributes (access lists, security labels) would not carry over to a new file.
    ssize_t xattrs = ::listxattr(path.c_str(), nullptr, 0);
    if (xattrs <= 0) {
      auto r = replaceByRename(path, content);
      if (!r) return util::fail(r.error());
      if (*r == Attempt::Done) return ReplaceMethod::Renamed;
    }
  } else if (!S_ISLNK(lst.st_mode) && !S_ISREG(lst.st_mode)) {
    return util::fail("write " + path + ": not a regular file");
  }
  return rewriteInPlace(path, sizeHint, content);
}

}  // namespace platform

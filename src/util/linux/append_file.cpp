// POSIX side of AppendFile: O_APPEND makes each write land at the end as one piece.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "util/append_file.h"

namespace util {

namespace {

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

AppendFile::~AppendFile() { close(); }

bool AppendFile::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  close();
  fd_ = fd;
  return true;
}

bool AppendFile::append(std::string_view record) { return fd_ >= 0 && writeAll(fd_, record); }

void AppendFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void writeStderr(std::string_view text) { writeAll(STDERR_FILENO, text); }

}  // namespace util

/*
 * Turns a producer's pieces into pwrite calls at increasing offsets: small pieces gather in one
 * buffer, large ones go straight out, and the first errno stops every later write; produce reports
 * a throwing producer as EIO.
 */
#include "util/linux/fd_sink.h"

#include <unistd.h>

#include <cerrno>

namespace util::posix {

namespace {
constexpr size_t kBatch = size_t{1} << 20;
}

int writeAllAt(int fd, std::string_view data, off_t offset) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write of zero bytes would otherwise loop forever, so it is reported as EIO.
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

FdSink::FdSink(int fd) : fd_(fd) { buf_.reserve(kBatch); }

bool FdSink::write(std::string_view bytes) {
  if (err_ != 0) return false;
  // Flushing first keeps the order: buffered bytes take their offsets before a piece of a whole
  // batch or more skips the buffer.
  if (buf_.size() + bytes.size() > kBatch) flush();
  if (bytes.size() >= kBatch) {
    put(bytes);
  } else {
    buf_.append(bytes);
  }
  return err_ == 0;
}

int FdSink::finish() {
  flush();
  return err_;
}

void FdSink::put(std::string_view bytes) {
  if (err_ != 0 || bytes.empty()) return;
  err_ = writeAllAt(fd_, bytes, off_);
  off_ += static_cast<off_t>(bytes.size());
}

void FdSink::flush() {
  put(buf_);
  buf_.clear();
}

int produce(int fd, const ContentWriter& content, off_t* size) {
  FdSink sink(fd);
  try {
    content(sink);
  } catch (...) {
    sink.fail(EIO);
  }
  int err = sink.finish();
  if (size) *size = sink.written();
  return err;
}

}  // namespace util::posix

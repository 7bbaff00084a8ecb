// POSIX helpers of the whole-file writers (util's atomic replace and the document save): writing all
// of a buffer at an offset, and a ByteSink that gathers a producer's pieces into 1 MiB writes at
// increasing offsets and remembers the first error. Any thread; one sink per write.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

#include "util/atomic_file.h"

namespace util::posix {

// Writes all of `data` at `offset`; 0 or the errno of the failing call.
int writeAllAt(int fd, std::string_view data, off_t offset);

class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd);
  bool write(std::string_view bytes) override;
  // Writes what is gathered; 0 or the errno of the first failure.
  int finish();
  off_t written() const { return off_; }
  void fail(int err) {
    if (err_ == 0) err_ = err;
  }

 private:
  void put(std::string_view bytes);
  void flush();
  int fd_;
  off_t off_ = 0;
  int err_ = 0;
  std::string buf_;
};

// Runs the producer into a sink on `fd` from offset 0 and writes out the rest (a producer that
// throws fails the write); 0 or the errno of the failure. `size` receives the bytes written.
int produce(int fd, const ContentWriter& content, off_t* size = nullptr);

}  // namespace util::posix

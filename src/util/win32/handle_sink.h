// Windows helpers of the whole-file writers (util's atomic replace and the document save): a
// ByteSink that gathers a producer's pieces into 1 MiB writes on a file handle and remembers the
// first error. Any thread; one sink per write.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "util/atomic_file.h"

namespace util::win {

// Writes all of `data` at the handle's current position; 0 or the system error code.
unsigned long writeAll(void* handle, std::string_view data);

class HandleSink final : public ByteSink {
 public:
  explicit HandleSink(void* handle);
  bool write(std::string_view bytes) override;
  // Writes what is gathered; 0 or the error code of the first failure.
  unsigned long finish();
  int64_t written() const { return written_; }
  void fail(unsigned long err) {
    if (err_ == 0) err_ = err;
  }

 private:
  void put(std::string_view bytes);
  void* h_;
  int64_t written_ = 0;
  unsigned long err_ = 0;
  std::string buf_;
};

// Runs the producer into a sink on `handle` (a producer that throws fails the write); 0 or the
// error code of the failure. `size` receives the bytes written.
unsigned long produce(void* handle, const ContentWriter& content, int64_t* size = nullptr);

}  // namespace util::win

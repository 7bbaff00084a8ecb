// Buffered writes of a producer's pieces to a Windows file handle.
#include "util/win32/handle_sink.h"

#include <windows.h>

#include <algorithm>

namespace util::win {

namespace {
// Gathering limit of 1 MiB: smaller pieces are collected until the next one would pass it.
constexpr size_t kBatch = size_t{1} << 20;
}

unsigned long writeAll(void* handle, std::string_view data) {
  while (!data.empty()) {
    // WriteFile takes a DWORD count, so each call is capped at 1 GiB; a 3 GiB view takes three
    // calls.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(handle, data.data(), chunk, &n, nullptr)) return ::GetLastError();
    // A write that succeeds but moves no bytes would otherwise loop here forever.
    if (n == 0) return ERROR_WRITE_FAULT;
    data.remove_prefix(n);
  }
  return 0;
}

HandleSink::HandleSink(void* handle) : h_(handle) { buf_.reserve(kBatch); }

bool HandleSink::write(std::string_view bytes) {
  if (err_ != 0) return false;
  // Flushes first when the piece would overflow the batch, e.g. 900 KiB held plus a 200 KiB piece
  // writes the 900 KiB on its own.
  if (buf_.size() + bytes.size() > kBatch) {
    put(buf_);
    buf_.clear();
  }
  // A piece of at least a batch is written straight from the caller's memory instead of being
  // copied into the buffer.
  if (bytes.size() >= kBatch) {
    put(bytes);
  } else {
    buf_.append(bytes);
  }
  return err_ == 0;
}

unsigned long HandleSink::finish() {
  put(buf_);
  buf_.clear();
  return err_;
}

void HandleSink::put(std::string_view bytes) {
  if (err_ != 0 || bytes.empty()) return;
  err_ = writeAll(h_, bytes);
  written_ += static_cast<int64_t>(bytes.size());
}

unsigned long produce(void* handle, const ContentWriter& content, int64_t* size) {
  HandleSink sink(handle);
  try {
    content(sink);
  } catch (...) {
    // Once the error is set, put writes nothing more, so the final flush in finish is skipped too.
    sink.fail(ERROR_WRITE_FAULT);
  }
  unsigned long err = sink.finish();
  if (size) *size = sink.written();
  return err;
}

}  // namespace util::win

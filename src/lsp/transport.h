// The byte streams a connection runs over: the server's output (a source) and its input (a sink).
// Conn uses one reader thread per source and one writer thread per sink; implementations need not
// be safe for concurrent calls of the same method. Process pipes (process_streams.h) and in-memory
// pipes in tests implement them.
#pragma once
#include <cstddef>

namespace lsp {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Blocks until some bytes arrive; 0 at end of stream, negative on error.
  virtual long read(void* buf, size_t n) = 0;
  // Makes a blocked or later read return end of stream. Used when the owner tears down and the
  // other side may never end its stream; may be called from any thread.
  virtual void interrupt() {}
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all bytes or fails (false).
  virtual bool write(const void* data, size_t n) = 0;
  // Ends the stream; the other side reads end of stream.
  virtual void close() = 0;
};

}  // namespace lsp

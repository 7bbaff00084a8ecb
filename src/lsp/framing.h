// Content-Length framing of the Language Server Protocol: reading one frame's body from a byte
// source through a 4096-byte buffer, and writing a body with its header into a sink. Limits keep a
// broken or hostile server from making the IDE allocate without bound: header lines up to 8 KiB,
// bodies up to 64 MiB. One reader per FrameReader (the connection's reader thread).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "lsp/failure.h"
#include "lsp/transport.h"

namespace lsp {

inline constexpr size_t kMaxHeaderLine = 8 * 1024;
inline constexpr size_t kMaxBody = 64 * 1024 * 1024;

class FrameReader {
 public:
  explicit FrameReader(ByteSource& src) : src_(src) {}
  // The next body. Failures: end of stream or a read error (kind Closed), or a framing error
  // ("lsp: 缺少 Content-Length", "lsp: 非法的 Content-Length %q", "lsp: 报文头行过长"), after
  // which the stream cannot be read further.
  Result<std::string> readFrame();

 private:
  bool fill();
  Result<std::string> readLine();

  ByteSource& src_;
  char buf_[4096];
  size_t pos_ = 0, end_ = 0;
};

// "Content-Length: N\r\n\r\n" followed by the body, in one write.
bool writeFrame(ByteSink& sink, std::string_view body);

}  // namespace lsp

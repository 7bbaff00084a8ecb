// The message framing and the JSON-RPC codec: the input is cut into chunks of chosen sizes and read
// through the frame reader; every body it yields is at most the limit, and a decoded message encodes
// to text that decodes to the same message. Writing a body and reading it back gives the body.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "lsp/framing.h"
#include "lsp/message.h"

namespace {

// Hands out the input in chunks of the given sizes (1 to 255 bytes), then end of stream.
class ChunkSource : public lsp::ByteSource {
 public:
  ChunkSource(std::string_view bytes, std::vector<size_t> sizes) : bytes_(bytes), sizes_(std::move(sizes)) {}
  long read(void* buf, size_t n) override {
    if (bytes_.empty()) return 0;
    size_t want = sizes_.empty() ? n : sizes_[k_++ % sizes_.size()];
    want = std::min({want, n, bytes_.size()});
    std::copy_n(bytes_.data(), want, static_cast<char*>(buf));
    bytes_.remove_prefix(want);
    return static_cast<long>(want);
  }

 private:
  std::string_view bytes_;
  std::vector<size_t> sizes_;
  size_t k_ = 0;
};

class StringSink : public lsp::ByteSink {
 public:
  bool write(const void* data, size_t n) override {
    out.append(static_cast<const char*>(data), n);
    return true;
  }
  void close() override {}
  std::string out;
};

bool sameMessage(const lsp::Message& a, const lsp::Message& b) {
  return a.ID == b.ID && a.Method == b.Method && a.Params == b.Params && a.Result == b.Result &&
         a.Error.has_value() == b.Error.has_value() &&
         (!a.Error || (a.Error->Code == b.Error->Code && a.Error->Message == b.Error->Message));
}

}  // namespace

FUZZ_TARGET(message) {
  fuzz::Input in(input);
  std::vector<size_t> sizes;
  for (int k = in.byte() % 8; k > 0; --k) sizes.push_back(1 + in.byte());
  const std::string_view stream = in.rest();

  ChunkSource src(stream, sizes);
  lsp::FrameReader reader(src);
  for (int frames = 0; frames < 64; ++frames) {
    auto body = reader.readFrame();
    if (!body.ok()) break;
    FUZZ_CHECK(body->size() <= lsp::kMaxBody);
    auto m = lsp::decodeMessage(*body);
    FUZZ_CHECK(!(m.ok() && body->find('\0') != std::string::npos));  // a NUL never cuts a message short
    if (!m.ok()) continue;
    auto again = lsp::decodeMessage(lsp::encodeMessage(*m));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(sameMessage(*m, *again));
  }

  // Any body survives a write and a read in chunks.
  StringSink sink;
  FUZZ_CHECK(lsp::writeFrame(sink, stream));
  ChunkSource back(sink.out, sizes);
  lsp::FrameReader backReader(back);
  auto body = backReader.readFrame();
  FUZZ_CHECK(body.ok() && *body == stream);
}

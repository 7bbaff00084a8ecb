// In-memory byte pipes for driving a Conn in-process: a Channel carries bytes one way; its sink and
// source ends implement the transport interfaces. A scripted peer (PeerEnd) reads the frames the
// connection writes and writes raw bytes back. Any thread.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "lsp/framing.h"
#include "lsp/transport.h"

namespace lsp::testing {

class Channel {
 public:
  void write(std::string_view bytes);
  void close();
  // Blocks until bytes or the end arrive; 0 at the end.
  long read(void* buf, size_t n);
  bool isClosed();

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::string data_;
  bool closed_ = false;
};

class ChannelSink : public ByteSink {
 public:
  explicit ChannelSink(std::shared_ptr<Channel> ch) : ch_(std::move(ch)) {}
  bool write(const void* data, size_t n) override;
  void close() override { ch_->close(); }

 private:
  std::shared_ptr<Channel> ch_;
};

class ChannelSource : public ByteSource {
 public:
  explicit ChannelSource(std::shared_ptr<Channel> ch) : ch_(std::move(ch)) {}
  long read(void* buf, size_t n) override { return ch_->read(buf, n); }
  void interrupt() override { ch_->close(); }

 private:
  std::shared_ptr<Channel> ch_;
};

// Both directions of a connection and the peer's view of them.
struct Wire {
  std::shared_ptr<Channel> toServer = std::make_shared<Channel>();
  std::shared_ptr<Channel> toClient = std::make_shared<Channel>();
  std::unique_ptr<ByteSink> clientSink() { return std::make_unique<ChannelSink>(toServer); }
  std::unique_ptr<ByteSource> clientSource() { return std::make_unique<ChannelSource>(toClient); }
  // The peer's reader of what the client sends.
  ChannelSource serverSide{toServer};
  FrameReader serverFrames{serverSide};
  // Writes one framed body to the client.
  void sendFrame(std::string_view body);
  void sendRaw(std::string_view bytes) { toClient->write(bytes); }
};

}  // namespace lsp::testing

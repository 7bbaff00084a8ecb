/*
 * A Channel is a locked byte queue: `write` appends and wakes readers, and `read` blocks until
 * there are bytes or the channel closes, then takes up to `n` bytes from the front. Writes after
 * close are dropped. ChannelSink reports the close to its writer, and `Wire::sendFrame` adds the
 * length header the client's framing expects.
 */
#include "lsp/support/memory_pipe.h"

#include <cstring>

namespace lsp::testing {

void Channel::write(std::string_view bytes) {
  std::lock_guard l(mu_);
  if (closed_) return;
  data_.append(bytes);
  cv_.notify_all();
}

void Channel::close() {
  std::lock_guard l(mu_);
  closed_ = true;
  cv_.notify_all();
}

bool Channel::isClosed() {
  std::lock_guard l(mu_);
  return closed_;
}

long Channel::read(void* buf, size_t n) {
  std::unique_lock l(mu_);
  // Bytes written before the close are still returned first; 0 comes only once the channel is both
  // empty and closed.
  cv_.wait(l, [&] { return !data_.empty() || closed_; });
  if (data_.empty()) return 0;
  size_t k = std::min(n, data_.size());
  std::memcpy(buf, data_.data(), k);
  data_.erase(0, k);
  return static_cast<long>(k);
}

bool ChannelSink::write(const void* data, size_t n) {
  // Returns false once closed, so the writer sees its peer gone.
  if (ch_->isClosed()) return false;
  ch_->write(std::string_view(static_cast<const char*>(data), n));
  return true;
}

void Wire::sendFrame(std::string_view body) {
  // The length counts bytes; for the body `{}` this sends `Content-Length: 2\r\n\r\n{}`.
  std::string f = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  f.append(body);
  toClient->write(f);
}

}  // namespace lsp::testing

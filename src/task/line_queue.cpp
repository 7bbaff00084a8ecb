// The bounded line queue (see line_queue.h).
#include "task/line_queue.h"

namespace task {

bool LineQueue::push(std::string line) {
  std::unique_lock lock(mu_);
  // The predicate admits a line into an empty queue whatever its size, so one oversized line can
  // never block forever; otherwise both limits must hold after adding it. Example: maxBytes_ 100
  // and bytes_ 90 make a 20-byte line wait until a pop frees 10 bytes.
  notFull_.wait(lock, [&] {
    return closed_ || lines_.empty() || (lines_.size() < maxLines_ && bytes_ + line.size() <= maxBytes_);
  });
  if (closed_) return false;
  bytes_ += line.size();
  lines_.push_back(std::move(line));
  notEmpty_.notify_one();
  return true;
}

// Runs with mu_ held after a wait. An empty queue here can only mean closed, so lines queued
// before close() are still handed out before Closed is reported.
Pop LineQueue::take(std::string& line) {
  if (lines_.empty()) return Pop::Closed;
  line = std::move(lines_.front());
  lines_.pop_front();
  bytes_ -= line.size();
  notFull_.notify_one();
  return Pop::Line;
}

Pop LineQueue::pop(std::string& line) {
  std::unique_lock lock(mu_);
  notEmpty_.wait(lock, [&] { return closed_ || !lines_.empty(); });
  return take(line);
}

Pop LineQueue::popFor(std::string& line, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  if (!notEmpty_.wait_for(lock, timeout, [&] { return closed_ || !lines_.empty(); })) return Pop::Timeout;
  return take(line);
}

Pop LineQueue::popMany(std::vector<std::string>& out, size_t max, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  if (!notEmpty_.wait_for(lock, timeout, [&] { return closed_ || !lines_.empty(); })) return Pop::Timeout;
  if (lines_.empty()) return Pop::Closed;
  for (size_t n = 0; n < max && !lines_.empty(); ++n) {
    bytes_ -= lines_.front().size();
    out.push_back(std::move(lines_.front()));
    lines_.pop_front();
  }
  // A batch may free room for more than one waiting line, so every waiting producer is woken to
  // re-check.
  notFull_.notify_all();
  return Pop::Line;
}

void LineQueue::close() {
  std::lock_guard lock(mu_);
  closed_ = true;
  notEmpty_.notify_all();
  notFull_.notify_all();
}

bool LineQueue::closed() const {
  std::lock_guard lock(mu_);
  return closed_;
}

}  // namespace task

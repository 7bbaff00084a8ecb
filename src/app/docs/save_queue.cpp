// The serial writer of document files (see save_queue.h).
#include "app/docs/save_queue.h"

#include <exception>

#include "util/guarded.h"
#include "util/log.h"

namespace app {

SaveQueue::~SaveQueue() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SaveQueue::push(std::function<void()> job) {
  {
    std::lock_guard lock(mu_);
    jobs_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  cv_.notify_one();
}

size_t SaveQueue::pending() const {
  std::lock_guard lock(mu_);
  return jobs_.size() + running_;
}

void SaveQueue::run() {
  std::unique_lock lock(mu_);
  for (;;) {
    // Stopping still drains the queue: every write asked for is carried out.
    cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    util::runGuarded("保存", job);
    lock.lock();
    --running_;
  }
}

}  // namespace app

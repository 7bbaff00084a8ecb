// The documents' file writer: one worker thread that runs queued writes one after another, in the
// order they were queued, so two saves of one file never interleave and the later one always lands
// last. Any thread may queue. The destructor lets every queued write finish (a save the user asked for
// is never dropped at shutdown), then ends the worker. Owned by DocsState; the save code queues.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace app {

class SaveQueue {
 public:
  SaveQueue() = default;
  ~SaveQueue();
  SaveQueue(const SaveQueue&) = delete;
  SaveQueue& operator=(const SaveQueue&) = delete;

  // Queues `job` to run on the worker after every job queued before it. An exception leaving a job
  // is logged and the next job runs.
  void push(std::function<void()> job);
  // Jobs queued or running.
  size_t pending() const;

 private:
  void run();

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::thread worker_;  // started with the first job
};

}  // namespace app

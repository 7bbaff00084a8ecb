// A bounded queue of output lines between a task's reader worker (producer) and one consumer worker.
// Bounded in lines and in bytes: a full queue makes the producer wait, so a slow consumer slows the
// child instead of losing output or holding it all in memory. Closed exactly once; any thread.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace task {

enum class Pop { Line, Timeout, Closed };

class LineQueue {
 public:
  LineQueue(size_t maxLines, size_t maxBytes) : maxLines_(maxLines), maxBytes_(maxBytes) {}
  // Waits while the queue is full; a line is always accepted into an empty queue whatever its size.
  // False once the queue has been closed (the line is dropped).
  bool push(std::string line);
  // Waits for a line; Closed once the queue is closed and drained.
  Pop pop(std::string& line);
  // The same, giving up after `timeout`.
  Pop popFor(std::string& line, std::chrono::milliseconds timeout);
  // Waits up to `timeout` for a line, then moves up to `max` waiting lines to the end of `out` at
  // once (a consumer of many short lines pays one wake-up per batch, not per line). Timeout when none
  // came, Closed once closed and drained.
  Pop popMany(std::vector<std::string>& out, size_t max, std::chrono::milliseconds timeout);
  void close();
  bool closed() const;

 private:
  Pop take(std::string& line);
  const size_t maxLines_, maxBytes_;
  mutable std::mutex mu_;
  std::condition_variable notEmpty_, notFull_;
  std::deque<std::string> lines_;
  size_t bytes_ = 0;
  bool closed_ = false;
};

}  // namespace task

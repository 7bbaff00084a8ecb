// The caller's side of a blocking request: a deadline and an optional stop token (cancellation).
// A Context is a small value; copies share the stop token. Any thread. Used by Conn::call and by
// every request of Client.
#pragma once
#include <chrono>
#include <stop_token>
#include <string>

#include "lsp/failure.h"

namespace lsp {

// Requests to a language server give up after this long unless their caller says otherwise.
inline constexpr std::chrono::milliseconds kRequestTimeout{10000};

class Context {
 public:
  using Clock = std::chrono::steady_clock;

  // No deadline, never cancelled.
  static Context background() { return Context(); }
  static Context withTimeout(std::chrono::milliseconds d) { return background().timeout(d); }

  // A child context whose deadline is the earlier of this one's and now + d.
  Context timeout(std::chrono::milliseconds d) const {
    Context c = *this;
    auto t = Clock::now() + d;
    if (t < c.deadline_) c.deadline_ = t;
    return c;
  }
  Context withStop(std::stop_token token) const {
    Context c = *this;
    c.stop_ = std::move(token);
    return c;
  }

  Clock::time_point deadline() const { return deadline_; }
  const std::stop_token& stopToken() const { return stop_; }
  bool cancelled() const { return stop_.stop_requested(); }
  bool expired() const { return Clock::now() >= deadline_; }

  // The failure to report once the context has ended (cancellation wins over the deadline).
  Failure endedFailure() const {
    if (cancelled()) return failure(ErrorKind::Canceled, "context canceled");
    return failure(ErrorKind::DeadlineExceeded, "context deadline exceeded");
  }

 private:
  Clock::time_point deadline_ = Clock::time_point::max();
  std::stop_token stop_;
};

}  // namespace lsp

// The UI loop's queue of posted closures, its timers and the waits of postAndWait. The queue is one
// mutex-guarded FIFO per process, so closures from one thread keep their order; the host is woken
// once per drain, never once per post.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "ui/loop.h"
#include "ui/loop_control.h"
#include "util/guarded.h"
#include "util/log.h"

namespace ui {
namespace {

// A worker blocked in postAndWait.
struct Waiter {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  bool cancelled = false;
};

struct Timer {
  loop::TimePoint due;
  std::chrono::milliseconds period{0};  // 0: runs once
  Closure fn;
};

struct State {
  std::mutex mu;  // guards queue, waiters, shutdown, wakePending, wake, clock
  std::deque<Closure> queue;
  std::set<std::shared_ptr<Waiter>> waiters;
  bool shutdown = false;
  bool wakePending = false;
  std::function<void()> wake;
  std::function<loop::TimePoint()> clock;

  // Timers are meant for the UI thread; the lock makes a call from a worker safe anyway.
  std::mutex timerMu;
  std::map<int, Timer> timers;
  int nextTimerId = 1;
  std::atomic<bool> frameRequested{false};
  std::atomic<std::thread::id> uiThread{};
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void post(Closure fn) {
  State& s = state();
  std::function<void()> wake;
  {
    std::lock_guard lock(s.mu);
    if (s.shutdown) return;
    s.queue.push_back(std::move(fn));
    if (!s.wakePending) {
      s.wakePending = true;
      wake = s.wake;
    }
  }
  s.frameRequested = true;
  if (wake) wake();
}

bool onUiThread() { return state().uiThread.load() == std::this_thread::get_id(); }

namespace detail {

bool runAndWait(Closure fn) {
  if (onUiThread()) {
    // Waiting here would deadlock: the loop that should run fn is this thread.
    if (loop::shuttingDown()) return false;
    bool ok = true;
    try {
      fn();
    } catch (const std::exception& e) {
      util::logf("postAndWait 异常: %s", e.what());
      ok = false;
    }
    return ok;
  }
  State& s = state();
  auto waiter = std::make_shared<Waiter>();
  {
    std::lock_guard lock(s.mu);
    if (s.shutdown) return false;
    s.waiters.insert(waiter);
  }
  post([waiter, fn = std::move(fn)] {
    bool ok = true;
    try {
      fn();
    } catch (const std::exception& e) {
      util::logf("postAndWait 异常: %s", e.what());
      ok = false;
    }
    std::lock_guard lock(waiter->mu);
    if (ok)
      waiter->done = true;
    else
      waiter->cancelled = true;
    waiter->cv.notify_all();
  });
  bool done;
  {
    std::unique_lock lock(waiter->mu);
    waiter->cv.wait(lock, [&] { return waiter->done || waiter->cancelled; });
    done = waiter->done;
  }
  std::lock_guard lock(s.mu);
  s.waiters.erase(waiter);
  return done;
}

}  // namespace detail

namespace {

int addTimer(std::chrono::milliseconds delay, std::chrono::milliseconds period, Closure fn) {
  State& s = state();
  int id;
  {
    std::lock_guard lock(s.timerMu);
    id = s.nextTimerId++;
    s.timers[id] = Timer{loop::now() + delay, period, std::move(fn)};
  }
  // A sleeping loop computed its wake-up from the old timers.
  if (!onUiThread()) post({});
  return id;
}

}  // namespace

int after(std::chrono::milliseconds ms, Closure fn) {
  return addTimer(std::max(ms, std::chrono::milliseconds(0)), std::chrono::milliseconds(0), std::move(fn));
}

int every(std::chrono::milliseconds ms, Closure fn) {
  // A period under 1 ms would make the loop spin.
  ms = std::max(ms, std::chrono::milliseconds(1));
  return addTimer(ms, ms, std::move(fn));
}

void cancelTimer(int id) {
  State& s = state();
  std::lock_guard lock(s.timerMu);
  s.timers.erase(id);
}

void requestFrame() {
  state().frameRequested = true;
  if (!onUiThread()) post({});  // wake the loop
}

namespace loop {

void start(StartOptions options) {
  State& s = state();
  {
    std::lock_guard lock(s.mu);
    s.queue.clear();
    s.waiters.clear();
    s.shutdown = false;
    s.wakePending = false;
    s.wake = std::move(options.wake);
    s.clock = std::move(options.clock);
  }
  {
    std::lock_guard lock(s.timerMu);
    s.timers.clear();
    s.nextTimerId = 1;
  }
  s.frameRequested = true;
  s.uiThread = std::this_thread::get_id();
}

void beginShutdown() {
  State& s = state();
  std::set<std::shared_ptr<Waiter>> waiters;
  std::deque<Closure> dropped;
  {
    std::lock_guard lock(s.mu);
    s.shutdown = true;
    waiters.swap(s.waiters);
    dropped.swap(s.queue);
  }
  for (const auto& w : waiters) {
    std::lock_guard lock(w->mu);
    if (!w->done) w->cancelled = true;
    w->cv.notify_all();
  }
  // The dropped closures are destroyed here, outside the lock (their captures may post).
}

bool shuttingDown() {
  State& s = state();
  std::lock_guard lock(s.mu);
  return s.shutdown;
}

TimePoint now() {
  State& s = state();
  std::function<TimePoint()> clock;
  {
    std::lock_guard lock(s.mu);
    clock = s.clock;
  }
  return clock ? clock() : Clock::now();
}

std::size_t drainPosts() {
  State& s = state();
  std::deque<Closure> batch;
  {
    std::lock_guard lock(s.mu);
    batch.swap(s.queue);
    s.wakePending = false;
  }
  for (auto& fn : batch)
    if (fn) util::runGuarded("post", fn);
  return batch.size();
}

std::size_t runDueTimers() {
  State& s = state();
  std::size_t ran = 0;
  TimePoint t = now();
  // Timers added while running (due now at the earliest) wait for the next round, so a timer that
  // re-arms itself with 0 ms cannot starve the loop.
  int limit;
  {
    std::lock_guard lock(s.timerMu);
    limit = s.nextTimerId;
  }
  for (;;) {
    Closure fn;
    {
      std::lock_guard lock(s.timerMu);
      auto best = s.timers.end();
      for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        if (it->first >= limit || it->second.due > t) continue;
        if (best == s.timers.end() || it->second.due < best->second.due) best = it;
      }
      if (best == s.timers.end()) break;
      fn = best->second.fn;
      if (best->second.period.count() == 0) {
        s.timers.erase(best);
      } else {
        // Catch up without firing a burst: the next run is one period after now when behind.
        best->second.due += best->second.period;
        if (best->second.due <= t) best->second.due = t + best->second.period;
      }
    }
    if (fn) util::runGuarded("timer", fn);
    ++ran;
  }
  if (ran) s.frameRequested = true;
  return ran;
}

std::optional<TimePoint> nextTimerDue() {
  State& s = state();
  std::lock_guard lock(s.timerMu);
  std::optional<TimePoint> best;
  for (const auto& [id, t] : s.timers)
    if (!best || t.due < *best) best = t.due;
  return best;
}

bool takeFrameRequest() { return state().frameRequested.exchange(false); }

}  // namespace loop
}  // namespace ui

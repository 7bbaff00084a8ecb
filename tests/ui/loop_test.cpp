// The UI loop's cross-thread contract: posts arrive in order per thread and run on the UI thread,
// postAndWait is cancelled once shutdown begins, timers fire in due order on the UI thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/loop.h"
#include "ui/loop_control.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

// Drains on the calling (UI) thread until done() or the deadline passes.
template <class Pred>
bool drainUntil(Pred done, std::chrono::seconds limit = 30s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (loop::drainPosts() == 0) std::this_thread::yield();
  }
  return true;
}

TEST(Loop, PostsFromEightThreadsArriveInOrderOnTheUiThread) {
  constexpr int kThreads = 8, kPosts = 10000;
  std::atomic<int> wakes{0};
  loop::start({.wake = [&] { ++wakes; }, .clock = {}});
  std::vector<int> next(kThreads, 0);
  int outOfOrder = 0, offThread = 0, total = 0;
  std::vector<std::jthread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i)
        post([&, t, i] {
          if (!onUiThread()) ++offThread;
          if (next[t] != i) ++outOfOrder;
          next[t] = i + 1;
          ++total;
        });
    });
  }
  ASSERT_TRUE(drainUntil([&] { return total == kThreads * kPosts; }));
  workers.clear();
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(offThread, 0);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPosts);
  // The loop is woken once per drain, not once per post (SDL's event queue holds 65535 events).
  EXPECT_LT(wakes.load(), kThreads * kPosts);
  loop::beginShutdown();
}

TEST(Loop, PostAndWaitReturnsTheValueComputedOnTheUiThread) {
  loop::start({});
  std::optional<int> got;
  bool ranOnUi = false;
  std::jthread worker([&] {
    got = postAndWait<int>([&] {
      ranOnUi = onUiThread();
      return 42;
    });
  });
  ASSERT_TRUE(drainUntil([&] { return ranOnUi; }));
  worker.join();
  EXPECT_EQ(got, 42);
  // On the UI thread itself it runs at once instead of deadlocking.
  EXPECT_EQ(postAndWait<int>([] { return 7; }), 7);
  loop::beginShutdown();
}

TEST(Loop, PostAndWaitIsCancelledOnceShutdownBegins) {
  // A wait in flight when shutdown begins.
  std::mutex mu;
  std::condition_variable cv;
  bool queued = false;
  loop::start({.wake =
                   [&] {
                     std::lock_guard lock(mu);
                     queued = true;
                     cv.notify_all();
                   },
               .clock = {}});
  std::optional<std::optional<int>> inFlight;
  bool ran = false;
  std::jthread worker([&] {
    inFlight = postAndWait<int>([&] {
      ran = true;
      return 1;
    });
  });
  {
    std::unique_lock lock(mu);
    ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return queued; }));
  }
  loop::beginShutdown();
  worker.join();
  ASSERT_TRUE(inFlight.has_value());
  EXPECT_FALSE(inFlight->has_value());
  EXPECT_EQ(loop::drainPosts(), 0u);  // the queued closure was dropped, not run later
  EXPECT_FALSE(ran);

  // A wait started after shutdown began returns at once, from a worker and from the UI thread.
  std::optional<int> late = 5;
  std::jthread([&] { late = postAndWait<int>([] { return 2; }); }).join();
  EXPECT_FALSE(late.has_value());
  EXPECT_FALSE(postAndWait<int>([] { return 3; }).has_value());
  // Posts after shutdown are dropped.
  post([&] { ran = true; });
  EXPECT_EQ(loop::drainPosts(), 0u);
}

TEST(Loop, TimersFireInDueOrderOnTheUiThread) {
  auto now = loop::Clock::time_point{};
  loop::start({.wake = {}, .clock = [&] { return now; }});
  std::vector<std::string> fired;
  bool allOnUi = true;
  auto note = [&](std::string name) {
    return [&, name] {
      allOnUi = allOnUi && onUiThread();
      fired.push_back(name);
    };
  };
  after(30ms, note("a30"));
  after(10ms, note("b10"));
  int tick = every(20ms, note("tick"));
  int cancelled = after(15ms, note("never"));
  after(10ms, note("c10"));  // same due time as b10: order of creation
  cancelTimer(cancelled);
  EXPECT_EQ(loop::nextTimerDue(), now + 10ms);
  for (int step = 0; step < 5; ++step) {
    now += 10ms;
    loop::runDueTimers();
  }
  cancelTimer(tick);
  now += 100ms;
  loop::runDueTimers();
  EXPECT_EQ(fired, (std::vector<std::string>{"b10", "c10", "tick", "a30", "tick"}));
  EXPECT_TRUE(allOnUi);
  EXPECT_FALSE(loop::nextTimerDue().has_value());
  loop::beginShutdown();
}

TEST(Loop, TimerThatRearmsItselfDoesNotStarveTheLoop) {
  auto now = loop::Clock::time_point{};
  loop::start({.wake = {}, .clock = [&] { return now; }});
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    after(0ms, again);
  };
  after(0ms, again);
  EXPECT_EQ(loop::runDueTimers(), 1u);
  EXPECT_EQ(loop::runDueTimers(), 1u);
  EXPECT_EQ(runs, 2);
  // A periodic timer far behind runs once, not once per missed period.
  int ticks = 0;
  every(10ms, [&] { ++ticks; });
  now += 1s;
  loop::runDueTimers();
  EXPECT_EQ(ticks, 1);
  loop::beginShutdown();
}

TEST(Loop, TimerSetFromAWorkerWakesTheLoopAndRunsOnTheUiThread) {
  std::atomic<int> wakes{0};
  loop::start({.wake = [&] { ++wakes; }, .clock = {}});
  bool onUi = false;
  std::jthread([&] { after(0ms, [&] { onUi = onUiThread(); }); }).join();
  EXPECT_EQ(wakes.load(), 1);
  loop::drainPosts();
  EXPECT_EQ(loop::runDueTimers(), 1u);
  EXPECT_TRUE(onUi);
  loop::beginShutdown();
}

TEST(Loop, ThrowingClosureIsLoggedAndTheQueueGoesOn) {
  loop::start({});
  int later = 0;
  post([] { throw std::runtime_error("boom"); });
  post([&] { ++later; });
  EXPECT_EQ(loop::drainPosts(), 2u);
  EXPECT_EQ(later, 1);
  loop::beginShutdown();
}

}  // namespace
}  // namespace ui

// The driving side of the UI loop (ui/loop.h): the host and the test host start it, drain posted
// closures and due timers between frames, and begin its shutdown. UI thread only, except wake hooks,
// which run on whichever thread posted.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace ui::loop {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

struct StartOptions {
  // Called (from any thread) when the first closure is queued after a drain; the host pushes an SDL
  // user event from it. Never called again until the next drain, so posts cannot flood SDL's queue.
  std::function<void()> wake;
  // Replaces the steady clock (the test host uses a fixed clock it advances itself).
  std::function<TimePoint()> clock;
};

// Makes the calling thread the UI thread, clears timers, queue and shutdown state.
void start(StartOptions options);
// Cancels every postAndWait in flight and refuses new ones; later posts are dropped. Idempotent.
void beginShutdown();
bool shuttingDown();

// The loop's notion of now (the test clock when one is set).
TimePoint now();

// Runs the closures queued so far, in order. Returns how many were taken (empty ones included).
std::size_t drainPosts();
// Runs the timers due at now(), earliest first. Returns how many ran.
std::size_t runDueTimers();
// When the earliest timer is due, or nullopt when there is none.
std::optional<TimePoint> nextTimerDue();
// True once after requestFrame() or a post since the previous call.
bool takeFrameRequest();

}  // namespace ui::loop

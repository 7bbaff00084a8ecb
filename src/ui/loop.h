// The user-interface loop's cross-thread entry points. post/postAndWait may be called from any
// thread; after/every/cancelTimer/requestFrame belong to the UI thread (from a worker they are still
// safe and wake the loop). Closures and timers always run on the UI thread. The host (ui/host.h)
// drains posted closures and due timers before each frame; the test host drains them synchronously.
#pragma once
#include <chrono>
#include <functional>
#include <optional>

namespace ui {

using Closure = std::function<void()>;

// Queues fn to run on the UI thread before the next frame and wakes the loop. An empty fn only asks
// for a redraw. Closures posted from one thread run in the order they were posted.
void post(Closure fn);

// Runs fn on the UI thread and waits for its result on the calling worker. Returns nullopt
// ("cancelled") when the loop is shutting down or has shut down. Never call it on the UI thread.
template <class T>
std::optional<T> postAndWait(std::function<T()> fn);

// Runs fn once on the UI thread after `ms`; returns an id for cancelTimer.
int after(std::chrono::milliseconds ms, Closure fn);
// Runs fn on the UI thread every `ms` until cancelled.
int every(std::chrono::milliseconds ms, Closure fn);
void cancelTimer(int id);

// Asks for another frame (for animations: call it from a frame that still moves).
void requestFrame();

// True on the thread that runs the loop.
bool onUiThread();

}  // namespace ui

#include "ui/loop_impl.h"

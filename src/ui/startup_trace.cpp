// Start-up phase marks for the benchmark (see startup_trace.h).
#include "ui/startup_trace.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace ui::startup_trace {
namespace {

// Read with relaxed ordering in mark, so a mark on another thread racing with firstFrameDone may
// still print.
std::atomic<bool> g_done{false};

// The environment is read once, on the first call, and the answer is cached for the rest of the
// process.
bool enabled() {
  static const bool on = std::getenv("CORVO_REPORT_FIRST_FRAME") != nullptr;
  return on;
}

}  // namespace

void mark(const char* name) {
  if (g_done.load(std::memory_order_relaxed) || !enabled()) return;
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
  // Steady-clock nanoseconds since that clock's epoch, comparable only within one run; the flush
  // makes each line visible to a reading process at once.
  std::printf("corvo-phase %s %lld\n", name, static_cast<long long>(ns));
  std::fflush(stdout);
}

void firstFrameDone() { g_done = true; }

}  // namespace ui::startup_trace

// POSIX side of util/signal_stack.h: sigaltstack with a heap block per thread.
#include <signal.h>

#include <memory>

#include "util/signal_stack.h"

namespace util {

namespace {

// Enough for the crash guard's record (a backtrace and a few writes).
constexpr size_t kSize = 64 * 1024;

struct ThreadStack {
  std::unique_ptr<char[]> mem;
  bool checked = false;
  ~ThreadStack() {
    if (!mem) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
  }
};

thread_local ThreadStack tStack;

}  // namespace

void ensureSignalStack() {
  if (tStack.checked) return;
  tStack.checked = true;
  stack_t cur{};
  if (::sigaltstack(nullptr, &cur) == 0 && !(cur.ss_flags & SS_DISABLE)) return;  // one is set already
  auto mem = std::make_unique<char[]>(kSize);
  stack_t ss{};
  ss.ss_sp = mem.get();
  ss.ss_size = kSize;
  if (::sigaltstack(&ss, nullptr) == 0) tStack.mem = std::move(mem);
}

}  // namespace util

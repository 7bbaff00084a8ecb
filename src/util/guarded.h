// Runs a body where an exception must not escape: a worker's whole body, a posted closure, a timer,
// a callback made on a client's own thread. What it throws is logged as "<where> 出错: <what>" and
// swallowed, so one failing piece of work never ends the process. The thread gets an alternate signal
// stack first, so a stack overflow in the body still leaves a crash record. Any thread.
#pragma once
#include <exception>
#include <string_view>

#include "util/log.h"
#include "util/signal_stack.h"

namespace util {

template <class F>
void runGuarded(std::string_view where, F&& body) noexcept {
  ensureSignalStack();
  try {
    body();
  } catch (const std::exception& e) {
    logf("%s 出错: %v", where, e.what());
  } catch (...) {
    logf("%s 出错: 未知异常", where);
  }
}

}  // namespace util

// Template part of ui/loop.h: postAndWait is built on one non-template wait in loop.cpp. Included only
// by ui/loop.h.
#pragma once
#include <memory>
#include <utility>

namespace ui::detail {

// Posts fn to the UI thread and blocks until it has run (true) or the loop began shutting down
// before it finished (false). On the UI thread itself it runs fn at once instead of deadlocking.
bool runAndWait(Closure fn);

}  // namespace ui::detail

namespace ui {

template <class T>
std::optional<T> postAndWait(std::function<T()> fn) {
  // The slot is shared so that a closure still running when the wait is cancelled writes into
  // memory that is still alive.
  auto slot = std::make_shared<std::optional<T>>();
  bool ran = detail::runAndWait([slot, fn = std::move(fn)] {
    if (fn) slot->emplace(fn());
  });
  if (!ran) return std::nullopt;
  return std::move(*slot);
}

}  // namespace ui

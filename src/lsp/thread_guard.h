// Runs a body on one of the client's own threads (reader, writer, answerer, exit waiter, stderr
// reader) or a callback it makes, catching what it throws and logging it, so a failing callback
// never ends the process. Any thread.
#pragma once
#include <exception>
#include <string_view>

#include "util/log.h"

namespace lsp {

template <class F>
void runGuarded(std::string_view where, F&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    util::logf("lsp: %s 出错: %v", where, e.what());
  } catch (...) {
    util::logf("lsp: %s 出错: 未知异常", where);
  }
}

}  // namespace lsp

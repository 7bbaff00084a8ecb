// Failures of the language-server client as values: the text the user sees plus a kind, so callers
// can recognise a missing server, a closed connection, a passed deadline or a server error without
// parsing text. Result<T> is util::Result with this richer error. Header-only; any thread.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "util/result.h"

namespace lsp {

enum class ErrorKind {
  Other,
  ServerNotFound,    // the executable was not found; `command` holds the command as given
  Closed,            // the connection is closed ("lsp: 连接已关闭")
  DeadlineExceeded,  // the caller's deadline passed
  Canceled,          // the caller cancelled
  Rpc,               // the server answered with an error; `rpcCode` holds its code
  Decode,            // a reply could not be read into the expected record
  Busy,              // a notification found the write queue full and was not queued
};

struct Failure {
  ErrorKind kind = ErrorKind::Other;
  std::string message;
  std::string command;  // ServerNotFound only
  int64_t rpcCode = 0;  // Rpc only

  // The same failure with a new text around it; the kind stays, so a wrapped cause is still
  // recognisable.
  Failure wrapped(std::string text) const {
    Failure f = *this;
    f.message = std::move(text);
    return f;
  }
};

inline Failure failure(ErrorKind kind, std::string message) { return Failure{kind, std::move(message), {}, 0}; }
inline Failure failure(std::string message) { return failure(ErrorKind::Other, std::move(message)); }

template <class T>
using Result = util::Result<T, Failure>;
using Status = Result<void>;

}  // namespace lsp

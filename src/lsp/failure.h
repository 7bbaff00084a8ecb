// Failures of the language-server client as values: the text the user sees plus a kind, so callers
// can recognise a missing server, a closed connection, a passed deadline or a server error without
// parsing text. Result<T> mirrors util::Result with this richer error. Header-only; any thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace lsp {

enum class ErrorKind {
  Other,
  ServerNotFound,    // the executable was not found; `command` holds the command as given
  Closed,            // the connection is closed ("lsp: 连接已关闭")
  DeadlineExceeded,  // the caller's deadline passed
  Canceled,          // the caller cancelled
  Rpc,               // the server answered with an error; `rpcCode` holds its code
  Decode,            // a reply could not be read into the expected record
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
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Failure f) : v_(std::move(f)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Failure& failure() const { return std::get<1>(v_); }
  const std::string& error() const { return failure().message; }
  ErrorKind kind() const { return ok() ? ErrorKind::Other : failure().kind; }

 private:
  std::variant<T, Failure> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure f) : f_(std::move(f)) {}
  bool ok() const { return !f_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Failure& failure() const { return *f_; }
  const std::string& error() const { return f_->message; }
  ErrorKind kind() const { return ok() ? ErrorKind::Other : f_->kind; }

 private:
  std::optional<Failure> f_;
};

using Status = Result<void>;

}  // namespace lsp

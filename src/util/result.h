// Result<T, E>: a value or an error that keeps the tool's own words. Ordinary failures are values,
// not exceptions (see ARCHITECTURE §7). The error is util::Error (a text) unless a module needs more,
// such as the language-server client's failures that also carry a kind. Header-only; any thread.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace util {

struct Error {
  std::string message;
};

template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(E e) : v_(std::move(e)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const E& failure() const { return std::get<1>(v_); }
  const std::string& error() const { return failure().message; }
  // The error's kind, for errors that carry one (the kind's default while there is no error).
  auto kind() const
    requires requires(const E& e) { e.kind; }
  {
    return ok() ? decltype(E::kind){} : failure().kind;
  }

 private:
  std::variant<T, E> v_;
};

// Result<void, E>: success or an error.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E e) : err_(std::move(e)) {}
  bool ok() const { return !err_.has_value(); }
  explicit operator bool() const { return ok(); }
  const E& failure() const { return *err_; }
  const std::string& error() const { return err_->message; }
  auto kind() const
    requires requires(const E& e) { e.kind; }
  {
    return ok() ? decltype(E::kind){} : err_->kind;
  }

 private:
  std::optional<E> err_;
};

using Status = Result<void>;

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace util

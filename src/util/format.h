// A printf-like formatter for the system's own texts: %s %d %v %q %x %.1f (any precision) and %%.
// Arguments are checked at run time: a mismatch or a missing argument is written into the result
// (like "%!d(string=abc)" or "%!v(MISSING)") instead of crashing. Pure functions; any thread.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace util {

struct FmtArg {
  enum class Kind { Int, Uint, Float, Str, Bool } kind;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
  std::string_view s;
  bool b = false;

  FmtArg(bool v) : kind(Kind::Bool), b(v) {}
  FmtArg(char c) = delete;  // ambiguous: a character or a number; pass a string or an int
  template <class T>
    requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool>)
  FmtArg(T v) : kind(Kind::Int), i(v) {}
  template <class T>
    requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
  FmtArg(T v) : kind(Kind::Uint), u(v) {}
  FmtArg(double v) : kind(Kind::Float), f(v) {}
  FmtArg(float v) : kind(Kind::Float), f(v) {}
  FmtArg(std::string_view v) : kind(Kind::Str), s(v) {}
  FmtArg(const std::string& v) : kind(Kind::Str), s(v) {}
  FmtArg(const char* v) : kind(Kind::Str), s(v ? v : "") {}
};

std::string formatArgs(std::string_view fmt, std::span<const FmtArg> args);

template <class... A>
std::string format(std::string_view fmt, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return formatArgs(fmt, {});
  } else {
    const FmtArg list[] = {FmtArg(args)...};
    return formatArgs(fmt, list);
  }
}

}  // namespace util

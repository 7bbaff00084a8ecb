// The frame of every fuzz target: FUZZ_TARGET(name) defines the function that takes one input, and
// FUZZ_CHECK states a property that must hold for every input (on failure it names the file and line
// and aborts, which libFuzzer and the replay test both report as a failure). Built into the libFuzzer
// programs (CORVO_FUZZ_MAIN: each defines LLVMFuzzerTestOneInput) and into the replay test, which
// runs every saved input through the same functions with the normal compiler.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

using TargetFn = void (*)(std::string_view input);

// Registers a target under its name for the replay driver.
struct Registration {
  Registration(const char* name, TargetFn fn);
};

[[noreturn]] inline void checkFailed(const char* cond, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, cond);
  std::abort();
}

// Splits an input into a small header of choices and the rest, so one input drives both the
// decisions of a target (where to edit, what to insert) and the bytes it feeds a parser.
class Input {
 public:
  explicit Input(std::string_view bytes) : s_(bytes) {}
  bool empty() const { return s_.empty(); }
  uint8_t byte() {
    if (s_.empty()) return 0;
    const uint8_t b = static_cast<uint8_t>(s_.front());
    s_.remove_prefix(1);
    return b;
  }
  uint32_t below(uint32_t n) { return n == 0 ? 0 : (static_cast<uint32_t>(byte()) << 8 | byte()) % n; }
  std::string_view take(size_t n) {
    const std::string_view out = s_.substr(0, n);
    s_.remove_prefix(out.size());
    return out;
  }
  std::string_view rest() const { return s_; }

 private:
  std::string_view s_;
};

}  // namespace fuzz

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::checkFailed(#cond, __FILE__, __LINE__))

#ifdef CORVO_FUZZ_MAIN
#define FUZZ_TARGET(name)                                                            \
  static void fuzzBody(std::string_view input);                                     \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {          \
    fuzzBody(std::string_view(reinterpret_cast<const char*>(data), size));           \
    return 0;                                                                        \
  }                                                                                  \
  static void fuzzBody(std::string_view input)
#else
#define FUZZ_TARGET(name)                                                            \
  static void fuzzBody(std::string_view input);                                     \
  static const ::fuzz::Registration fuzzRegistration(#name, &fuzzBody);             \
  static void fuzzBody(std::string_view input)
#endif

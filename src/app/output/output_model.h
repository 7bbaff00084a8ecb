// The output model: the lines the Run page shows (tasks, file notices, later the debugger's program
// output), their kind and colour role, the source locations they name, and the list that holds at
// most 8000 lines / 32 MiB. Plain C++, no toolkit; the list lives on the UI thread.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace app::output {

enum class OutKind { Plain, Command, Header, Error, Notice, Success };

struct SourceLoc {
  std::string Path;  // as written: absolute, or relative to the folder the line came from
  int Line = 0;      // 1-based
  int Col = 0;       // 1-based; 0 when the line names no column
  bool operator==(const SourceLoc&) const = default;
};

using TimePoint = std::chrono::system_clock::time_point;

struct OutLine {
  std::string Text;  // as received (leading blanks kept), invalid UTF-8 replaced by U+FFFD
  OutKind Kind = OutKind::Plain;
  std::optional<SourceLoc> Loc;
  TimePoint At{};  // set only on the opening command line of a run
  // The folder a relative Loc is joined to (the task's folder); null: the workspace root.
  std::shared_ptr<const std::string> Base;
};

// "file:line[:col]" as the Go tools, compilers and linters print it: the first ":" followed by a
// digit ends the path (so a drive letter's ":" is passed over); the path has no blank and holds one
// of "." "/" "\"; the line is above 0; a blank, tab or ":" (or the end) follows the digits.
std::optional<SourceLoc> splitLoc(std::string_view s);
// splitLoc, then the other forms: a leading "at " (stack traces; "at f (/w/a.js:3:9)"), tsc's
// "a.ts(3,5): error", Python's `File "a.py", line 3`, PHP's "… in /w/a.php on line 3" and rustc's
// "--> src/main.rs:2:18". `s` has its leading blanks removed.
std::optional<SourceLoc> findLoc(std::string_view s);

struct Parsed {
  OutKind kind = OutKind::Plain;
  std::optional<SourceLoc> loc;
};
// Classifies one line: a location makes it an error; "# " a header; "ok" + two blanks or a tab a
// success; "FAIL" or "panic:" an error; "---" or "===" a notice; anything else plain.
Parsed parseOutLine(std::string_view text);

// "999ms", "1.5s", "1m15s".
std::string fmtDur(std::chrono::nanoseconds d);

// Where a run's relative locations point: the task's folder, and for go test's bare "x_test.go:7:"
// lines the module (path and folder) whose packages the following "FAIL\t<pkg>" / "ok  \t<pkg>"
// line names.
struct RunContext {
  std::string dir;
  std::string modulePath, moduleDir;
};

class OutputList {
 public:
  static constexpr size_t kMaxLines = 8000;
  static constexpr size_t kMaxBytes = 32u << 20;

  // Classifies and appends, then drops the oldest lines beyond the caps.
  void append(std::string_view text);
  // The two halves of append: the costly part (UTF-8 repair, classification) on any thread, the
  // rest (folder of the locations, go test packages, caps) on the list's.
  static OutLine prepare(std::string_view text);
  void appendPrepared(OutLine line);
  // Appends with the kind set directly (the opening and end lines of a run), without trimming; the
  // next append trims. `at` is set on the opening line.
  void appendKind(std::string_view text, OutKind kind, TimePoint at = {});
  void clear();
  // The folder (and module) that the following lines' relative locations refer to.
  void setContext(RunContext ctx);

  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  const OutLine& operator[](size_t i) const { return lines_[i]; }
  // Total lines ever appended (grows when lines are dropped too; a view compares it to follow).
  uint64_t appended() const { return dropped_ + lines_.size(); }
  // The absolute path a line's location points to, given the workspace root.
  static std::string resolve(const OutLine& line, const std::string& root);

 private:
  void trim();
  void settleGoTestLines(std::string_view pkg);
  std::deque<OutLine> lines_;
  size_t bytes_ = 0;
  uint64_t dropped_ = 0;
  std::shared_ptr<const std::string> base_;
  RunContext ctx_;
  uint64_t pendingFrom_ = 0;  // first line not yet settled by a go test package line
};

}  // namespace app::output

// Benchmark of syntax colouring on a generated 32 MiB Go file (about 800,000 lines) held in the text
// buffer: the cost of lexing the visible window (60 lines) after a one-character edit near the file's
// start, with the window at the edit and far below it, and for an edit that opens a block comment;
// and the first window in the middle of the file, drawn from provisional states, and settling it.
// The baseline in the same run is lexing the same 60 lines from a known state (no cache at all).
// A plain timed program: prints medians and p99 in microseconds; the target is < 1 ms per window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "text/buffer.h"
#include "syntax/languages.h"
#include "syntax/line_cache.h"

using Clock = std::chrono::steady_clock;

namespace {

double usSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

struct Stats {
  double median = 0, p99 = 0;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

// Lines of the buffer's current snapshot, as the editor hands them to the cache.
class SnapshotLines : public syntax::LineProvider {
 public:
  explicit SnapshotLines(const textbuf::Snapshot& s) : snap_(s) {}
  int64_t lineCount() const override { return snap_.lineCount(); }
  std::string_view line(int64_t i) const override {
    scratch_ = snap_.lineText(textbuf::LineIndex{i});
    return scratch_;
  }

 private:
  const textbuf::Snapshot& snap_;
  mutable std::string scratch_;
};

std::string makeGoSource(size_t bytes) {
  const char* chunk =
      "// Package demo is generated for the benchmark.\n"
      "func handle(w http.ResponseWriter, r *http.Request) error {\n"
      "\tname := r.URL.Query().Get(\"name\") /* inline */\n"
      "\tif name == \"\" {\n"
      "\t\treturn fmt.Errorf(\"missing name: %d\", 42)\n"
      "\t}\n"
      "\tmsg := `raw text\n"
      "spanning lines`\n"
      "\tfor i := 0; i < len(msg); i++ { total += 0x1F }\n"
      "\treturn nil\n"
      "}\n\n";
  std::string s;
  s.reserve(bytes + 1024);
  while (s.size() < bytes) s += chunk;
  return s;
}

void report(const char* name, const std::vector<double>& us) {
  const Stats s = stats(us);
  std::printf("%-58s median %8.1f us   p99 %8.1f us   %s\n", name, s.median, s.p99, s.p99 < 1000 ? "ok" : "SLOW");
}

}  // namespace

int main() {
  const int kWindow = 60, kRounds = 200;
  textbuf::Buffer buffer(makeGoSource(32u << 20));
  const syntax::Lexer& go = *syntax::languageForFile("main.go").lexer;
  std::printf("file: %.1f MiB, %lld lines\n", buffer.size() / 1048576.0, static_cast<long long>(buffer.lineCount()));

  syntax::LineStateCache cache(go);
  cache.reset(buffer.version());
  auto drawWindow = [&](int64_t top) {
    SnapshotLines lines(buffer.current());
    size_t n = 0;
    for (int64_t l = top; l < top + kWindow; ++l) n += cache.tokens(lines, l).size();
    return n;
  };
  // First view of the top and of the middle (the middle needs every line above it once).
  auto t0 = Clock::now();
  drawWindow(0);
  std::printf("%-58s %8.1f us\n", "first window at the top", usSince(t0));
  const int64_t middle = buffer.lineCount() / 2;
  t0 = Clock::now();
  drawWindow(middle);
  std::printf("%-58s %8.1f us (provisional states)\n", "first window in the middle", usSince(t0));
  // What the editor's worker does meanwhile: lexing the upper half once, here on this thread.
  t0 = Clock::now();
  {
    SnapshotLines lines(buffer.current());
    cache.settle(lines);
  }
  std::printf("%-58s %8.1f us (once per file, off the UI thread)\n", "settling it (lexes the upper half)", usSince(t0));

  // Baseline: the same 60 lines lexed from a known state without a cache.
  std::vector<double> base, atEdit, far, comment;
  for (int r = 0; r < kRounds; ++r) {
    SnapshotLines lines(buffer.current());
    t0 = Clock::now();
    syntax::LexState st;
    std::vector<syntax::Token> out;
    for (int64_t l = 0; l < kWindow; ++l) {
      out.clear();
      st = go.lexLine(lines.line(l), st, out);
    }
    base.push_back(usSince(t0));
  }

  // A one-character edit near the start, then the window at the edit; then the window far below.
  for (int r = 0; r < kRounds; ++r) {
    const textbuf::LineIndex line{10 + r % 20};
    buffer.insert(buffer.current().lineStart(line), "x");
    cache.noteEdit(line.value, 1, 1, buffer.version());
    t0 = Clock::now();
    drawWindow(0);
    atEdit.push_back(usSince(t0));

    buffer.insert(buffer.current().lineStart(line), "\n");
    cache.noteEdit(line.value, 1, 2, buffer.version());
    t0 = Clock::now();
    drawWindow(middle);
    far.push_back(usSince(t0));
  }

  // An edit that opens and then closes a block comment near the start (the states change until the
  // next "*/" a few lines below).
  for (int r = 0; r < kRounds; ++r) {
    const textbuf::LineIndex line{20};
    const textbuf::ByteOffset at = buffer.current().lineStart(line);
    buffer.insert(at, "/*");
    cache.noteEdit(line.value, 1, 1, buffer.version());
    t0 = Clock::now();
    drawWindow(0);
    comment.push_back(usSince(t0));
    buffer.erase(at, at + 2);
    cache.noteEdit(line.value, 1, 1, buffer.version());
    drawWindow(0);
  }

  report("baseline: 60 lines lexed from a known state, no cache", base);
  report("60-line window at an edit near the start", atEdit);
  report("60-line window in the middle after an edit near the start", far);
  report("60-line window after opening a block comment", comment);
  return 0;
}

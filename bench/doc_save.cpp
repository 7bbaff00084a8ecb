// Benchmark of saving a 32 MiB document through the real save path: Save on an open tab (snapshot,
// queued write on the save worker, the chunks streamed into a synced temporary file and renamed, the
// outcome back on the UI thread), beside `cp` + `sync` of the same bytes as the baseline, measured in
// the same run. Also shows what the UI thread spends (Save's own call and the longest frame drawn
// while the write runs) and, for comparison, the whole-text write the save used to do on the UI
// thread. Checks that every save left exactly the expected bytes. A plain timed program.
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/docs/doc_codec.h"
#include "app/docs/docs.h"
#include "app/docs/save.h"
#include "platform/doc_file.h"
#include "ui/testhost.h"
#include "ui/widgets.h"

extern char** environ;

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs argv and waits; true on exit status 0.
bool run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A Go-like source of about `bytes` bytes (functions, indented statements, comments, some Chinese).
std::string makeGo(size_t bytes, const char* eol) {
  std::string s = std::string("package big") + eol + eol;
  for (int i = 0; s.size() < bytes; ++i) {
    s += "// handle" + std::to_string(i) + " 处理第 " + std::to_string(i) + " 个请求" + eol;
    s += "func handle" + std::to_string(i) + "(w http.ResponseWriter, r *http.Request) error {" + eol;
    s += "\tif err := check(r, " + std::to_string(i) + "); err != nil {" + eol;
    s += std::string("\t\treturn fmt.Errorf(\"handle: %w\", err)") + eol;
    s += std::string("\t}") + eol + "\treturn nil" + eol + "}" + eol + eol;
  }
  return s;
}

struct Case {
  const char* name;
  std::string bytes;  // the file as opened
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char tmpl[] = "/var/tmp/corvo-bench-save-XXXXXX";  // a disk-backed folder: /tmp may be memory
  const fs::path dir = ::mkdtemp(tmpl);
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  const size_t size = (32u << 20) - 4096;
  std::vector<Case> cases = {
      {"32 MiB Go file, UTF-8, LF", makeGo(size, "\n")},
      {"32 MiB Go file, UTF-8, CRLF", makeGo(size, "\r\n")},
  };
  cases.push_back({"GB18030 Go file (32 MiB as UTF-8), LF",
                   app::encodeFile(makeGo(size, "\n"), app::fileEncoding::encGBK)});

  ui::TestHost host;
  auto a = app::New();
  host.setView([&] {
    ui::Node n = a->workbenchView();
    ui::renderFill(n);
  });
  bool ok = true;
  for (const Case& c : cases) {
    const std::string path = (dir / "big.go").string(), copy = (dir / "copy.go").string();
    std::ofstream(path, std::ios::binary) << c.bytes;
    auto opened = app::loadDocMode(*a, path, app::OpenMode::Normal);
    if (!opened) {
      std::printf("%s: open failed: %s\n", c.name, opened.error().c_str());
      return 1;
    }
    app::Doc& d = **opened;
    host.frames(2);
    std::vector<double> call, longestFrame, total, baseline, whole;
    for (int i = 0; i < runs; ++i) {
      d.buf()->insert(textbuf::ByteOffset{0}, "/");  // an edit, so the save has a new text to write
      const app::LineEnding eol =
          d.buf()->lineEnding() == textbuf::LineEnding::CRLF ? app::LineEnding::CRLF : app::LineEnding::LF;
      const std::string want = app::encodeFile(app::withLineEnding(d.buf()->text(), eol), d.enc);
      const auto t0 = Clock::now();
      app::Save(*a);
      call.push_back(msSince(t0));
      double longest = 0;
      while (!app::docsState(*a).saving.empty()) {
        const auto f0 = Clock::now();
        host.frame();
        longest = std::max(longest, msSince(f0));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      total.push_back(msSince(t0));
      longestFrame.push_back(longest);
      const bool same = slurp(path) == want && !d.modified();
      if (!same) std::printf("  run %d: the saved bytes differ from the document's\n", i);
      ok = ok && same;

      const auto b0 = Clock::now();
      ok = run({"cp", path, copy}) && run({"sync"}) && ok;
      baseline.push_back(msSince(b0));

      // The way the save used to write: the whole text copied, converted and encoded on the UI thread.
      const auto w0 = Clock::now();
      const std::string bytes = app::encodeFile(app::withLineEnding(d.buf()->text(), eol), d.enc);
      ok = platform::replaceFile(copy, bytes).ok() && ok;
      whole.push_back(msSince(w0));
    }
    const double t = median(total), b = median(baseline);
    std::printf("%s (%.1f MiB on disk):\n", c.name, static_cast<double>(fs::file_size(path)) / (1 << 20));
    std::printf("  save, asked to written and marked saved: %7.1f ms   cp + sync: %7.1f ms   x%.2f\n", t, b, t / b);
    std::printf("  UI thread: Save call %.3f ms, longest frame while writing %.1f ms\n", median(call),
                median(longestFrame));
    std::printf("  whole-text write on the calling thread (the old way): %7.1f ms\n", median(whole));
    app::removeDoc(*a, path);
  }
  a.reset();
  fs::remove_all(dir);
  std::printf("%s\n", ok ? "all saves kept their bytes" : "FAILED");
  return ok ? 0 : 1;
}

// Benchmark of a chatty task on the Run page: a command printing 1,000,000 short lines and one printing
// 200 lines of 1 MiB, run through the run capability in a headless App whose workbench is drawn in the
// test host (panel shown, list following the end). Reports the frame's UI time (median, p99, max)
// while the output flows, the growth of the process's resident memory at its peak, and the time until
// the end line is on the page; beside it a plain reader of the same command (pipe to end of stream)
// measured in the same run. Goals: frames under 3 ms, memory growth under 64 MiB, end line within 2 s.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench_app.h"
#include "app/output/output.h"
#include "app/run/run.h"
#include "app/run_config/run_config.h"
#include "platform/process.h"
#include "ui/testhost.h"
#include "util/strings.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

long rssKiB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (util::startsWith(line, "VmRSS:")) return std::stol(line.substr(6));
  return 0;
}

// Reads the command's output to its end through a pipe, counting lines: what any reader must pay.
double plainRead(const std::vector<std::string>& argv, long* lines) {
  platform::ProcessOptions o;
  o.argv = argv;
  o.in = platform::Stdio::Null;
  o.err = platform::Stdio::SameAsOut;
  auto t0 = Clock::now();
  auto p = platform::spawn(o);
  if (!p) return -1;
  std::vector<char> buf(64 * 1024);
  *lines = 0;
  for (;;) {
    long n = (*p)->readOut(buf.data(), buf.size());
    if (n <= 0) break;
    *lines += std::count(buf.begin(), buf.begin() + n, '\n');
  }
  (*p)->wait(std::chrono::milliseconds(-1));
  return msSince(t0);
}

struct Result {
  double median = 0, p99 = 0, max = 0, endMs = 0;
  long rssGrowKiB = 0;
  size_t rows = 0;
};

Result runOnPage(app::App& a, ui::TestHost& host, const std::shared_ptr<app::run::RunState>& st,
                 const std::vector<std::string>& argv) {
  app::output::ClearOutput(a, *st->out);
  host.frames(3);
  const long rss0 = rssKiB();
  long peak = rss0;
  std::vector<double> frames;
  auto t0 = Clock::now();
  app::run::startTaskIn(a, st, argv.back(), a.root, {}, argv[0], {argv.begin() + 1, argv.end()});
  Result r;
  for (;;) {
    auto f0 = Clock::now();
    host.frame();
    frames.push_back(msSince(f0));
    peak = std::max(peak, rssKiB());
    if (!st->running && !st->out->list.empty()) {
      const std::string& last = st->out->list[st->out->list.size() - 1].Text;
      if (util::startsWith(last, "✔") || util::startsWith(last, "✕") || util::startsWith(last, "⏹")) break;
    }
    if (msSince(t0) > 120000) break;
  }
  r.endMs = msSince(t0);
  std::sort(frames.begin(), frames.end());
  r.median = frames[frames.size() / 2];
  r.p99 = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  r.max = frames.back();
  r.rssGrowKiB = peak - rss0;
  r.rows = st->out->list.size();
  return r;
}

}  // namespace

int main() {
  ui::TestHost host;
  BenchApp fx("run");
  auto& a = fx.a;
  auto out = app::output::install(a->services);
  auto cfg = app::run_config::install(a->services);
  auto st = app::run::install(a->services, out, cfg);
  host.setView([&] { a->view(); });
  host.frames(3);

  struct Case {
    const char* name;
    std::vector<std::string> argv;
  } cases[] = {
      {"1,000,000 lines", {"sh", "-c", "seq 1 1000000"}},
      {"200 lines of 1 MiB",
       {"sh", "-c", "i=0; while [ $i -lt 200 ]; do head -c 1048576 /dev/zero | tr '\\000' x; echo; i=$((i+1)); done"}},
  };
  std::printf("%-20s %10s %10s %10s %12s %10s %8s %14s\n", "task", "median ms", "p99 ms", "max ms", "end line ms",
              "RSS +MiB", "rows", "plain read ms");
  for (const Case& c : cases) {
    long lines = 0;
    const double plain = plainRead(c.argv, &lines);
    Result r = runOnPage(*a, host, st, c.argv);
    std::printf("%-20s %10.2f %10.2f %10.2f %12.0f %10.1f %8zu %14.0f\n", c.name, r.median, r.p99, r.max, r.endMs,
                r.rssGrowKiB / 1024.0, r.rows, plain);
  }
  return 0;
}

// Benchmark of the workspace index and quick open. Three measurements, each beside a baseline run in
// the same process:
//  1. Building the index of a generated 100,000-file tree (20,000 indexed sources in nested folders,
//     30,000 under built-in skipped or ignored folders, 50,000 rejected by 50 ".gitignore" file
//     patterns), warm cache, beside `find <tree> -type f`. Goal: under 1 s.
//  2. Quick open per keystroke at 100,000 paths (scoring, sorting, the top 60) for "m" ... "mainsvc"
//     typed key by key and for a query that matches nothing, beside `fzf --filter <query>` over the
//     same paths; fzf's fixed start-and-read cost (its no-match query) is reported apart. Goal:
//     median under 10 ms.
//  3. The palette box's UI time (NewFrame to Render in the headless test host) with 60 rows. Goal:
//     under 2 ms.
// A plain timed program: median and p99 of each. Usage: bench_palette [tree-runs (0: skip)] [key-runs]
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/index/index_walk.h"
#include "app/index/workspace_index.h"
#include "app/messages.h"
#include "app/palette/palette.h"
#include "app/palette/palette_model.h"
#include "app/palette/palette_view.h"
#include "ui/probe.h"
#include "ui/testhost.h"
#include "util/ignore_rules.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// This thread's CPU time in ms: on the shared, loaded build machine wall time includes waiting for a
// core, so the per-key figures are given both ways.
double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Stats {
  double median = 0, p99 = 0;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

template <class F>
Stats timeRuns(int runs, F f) {
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f();
    v.push_back(msSince(t0));
  }
  return stats(std::move(v));
}

// Runs a shell command line built only from our own temporary paths and fixed queries.
void shell(const std::string& cmd) {
  const int rc = std::system(cmd.c_str());
  if (rc == -1) std::fprintf(stderr, "could not run: %s\n", cmd.c_str());
}

void touch(const fs::path& p) { std::ofstream(p, std::ios::binary) << "x"; }

// The 100,000-file tree.
void makeTree(const fs::path& root) {
  std::ofstream gi(root / ".gitignore");
  for (int k = 0; k < 50; ++k) gi << "*.gen" << k << "\n";
  gi << "/tmpdata/\n";
  gi.close();
  // 20,000 sources: 20 modules x 10 packages x 10 folders x 10 files, less one for the .gitignore,
  // which is indexed too (one more file would trip the limit).
  for (int m = 0; m < 20; ++m)
    for (int p = 0; p < 10; ++p)
      for (int d = 0; d < 10; ++d) {
        const fs::path dir = root / ("mod" + std::to_string(m)) / ("pkg" + std::to_string(p)) / ("sub" + std::to_string(d));
        fs::create_directories(dir);
        for (int f = 0; f < 10; ++f)
          if (m + p + d + f > 0) touch(dir / ("file" + std::to_string(f) + ".go"));
      }
  // 30,000 under folders the walk never enters.
  const char* skipped[] = {"node_modules/lib", "mod3/vendor/dep", "tmpdata/cache"};
  for (const char* s : skipped)
    for (int d = 0; d < 100; ++d) {
      const fs::path dir = root / s / ("d" + std::to_string(d));
      fs::create_directories(dir);
      for (int f = 0; f < 100; ++f) touch(dir / ("x" + std::to_string(f) + ".js"));
    }
  // 50,000 files rejected by the 50 patterns, beside the sources.
  for (int k = 0; k < 50; ++k) {
    const fs::path dir = root / ("mod" + std::to_string(k % 20)) / ("gen" + std::to_string(k));
    fs::create_directories(dir);
    for (int f = 0; f < 1000; ++f) touch(dir / ("out" + std::to_string(f) + ".gen" + std::to_string(k)));
  }
}

// 100,000 relative paths shaped like a large Go workspace; a few hold "mainsvc".
std::vector<std::string> makePaths() {
  const char* words[] = {"internal", "cmd", "pkg", "api", "server", "client", "store", "auth", "billing", "metrics"};
  std::vector<std::string> out;
  out.reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    std::string p = std::string(words[i % 10]) + "/" + words[(i / 10) % 10] + "/" + words[(i / 100) % 10] + "_" +
                    std::to_string(i / 1000) + "/";
    p += (i % 997 == 0) ? "mainsvc_handler.go" : ("file_" + std::to_string(i % 1000) + (i % 3 ? ".go" : "_test.go"));
    out.push_back(std::move(p));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void treeBench(const fs::path& dir, int runs) {
  const fs::path tree = dir / "tree";
  fs::create_directories(tree);
  auto t0 = Clock::now();
  makeTree(tree);
  std::printf("index build: generated a 100,000-file tree in %.1f s\n", msSince(t0) / 1000);
  size_t kept = 0;
  bool truncated = false;
  auto build = [&] {
    auto r = app::index::walkWorkspace(tree.string(), util::loadIgnoreRules(tree.string()));
    std::sort(r.files.begin(), r.files.end());
    kept = r.files.size();
    truncated = r.truncated;
  };
  build();  // warms the cache
  shell("find '" + tree.string() + "' -type f > /dev/null");
  std::vector<double> ours, find;
  for (int i = 0; i < runs; ++i) {
    auto a = Clock::now();
    build();
    ours.push_back(msSince(a));
    auto b = Clock::now();
    shell("find '" + tree.string() + "' -type f > /dev/null");
    find.push_back(msSince(b));
  }
  const Stats o = stats(ours), f = stats(find);
  std::printf("  index build (walk, ignore rules, sort): median %7.1f ms  p99 %7.1f ms  (%zu files indexed%s)\n",
              o.median, o.p99, kept, truncated ? ", truncated" : "");
  std::printf("  find <tree> -type f                   : median %7.1f ms  p99 %7.1f ms  ratio x%.2f\n", f.median,
              f.p99, o.median / f.median);
}

void keyBench(const fs::path& dir, int runs) {
  const std::vector<std::string> paths = makePaths();
  const fs::path list = dir / "paths.txt";
  {
    std::ofstream out(list);
    for (const auto& p : paths) out << p << "\n";
  }
  std::printf("quick open per keystroke, %zu paths (top 60):\n", paths.size());
  if (std::system("command -v fzf > /dev/null") != 0)
    std::printf("  fzf is not installed (make bench installs it): its column below is the shell's failure\n");
  std::vector<std::string> queries;
  const std::string full = "mainsvc";
  for (size_t n = 1; n <= full.size(); ++n) queries.push_back(full.substr(0, n));
  const std::string none = "qqzzxx";
  queries.push_back(none);
  auto fzf = [&](const std::string& q) {
    return timeRuns(std::max(3, runs / 4), [&] { shell("fzf --filter '" + q + "' < '" + list.string() + "' > /dev/null"); });
  };
  const Stats fixed = fzf(none);
  std::vector<double> all, allCpu;
  for (const std::string& q : queries) {
    size_t n = 0;
    std::vector<double> v, cpu;
    for (int i = 0; i < runs; ++i) {
      auto t0 = Clock::now();
      const double c0 = cpuMs();
      n = app::palette::quickResults("/w", paths, q, app::palette::kQuickLimit).size();
      cpu.push_back(cpuMs() - c0);
      v.push_back(msSince(t0));
    }
    all.insert(all.end(), v.begin(), v.end());
    allCpu.insert(allCpu.end(), cpu.begin(), cpu.end());
    const Stats s = stats(v), c = stats(cpu);
    const Stats f = q == none ? fixed : fzf(q);
    std::printf("  %-8s ours median %6.2f ms (CPU %5.2f)  p99 %6.2f ms (CPU %5.2f)  (%2zu rows) | fzf --filter "
                "median %6.1f ms, %6.1f ms past its fixed cost\n",
                q.c_str(), s.median, c.median, s.p99, c.p99, n, f.median, std::max(0.0, f.median - fixed.median));
  }
  const Stats s = stats(all), c = stats(allCpu);
  std::printf("  all keys: ours median %.2f ms (CPU %.2f)  p99 %.2f ms (CPU %.2f); fzf's fixed start-and-read cost "
              "(no-match query) %.1f ms\n",
              s.median, c.median, s.p99, c.p99, fixed.median);
}

void frameBench(const fs::path& dir) {
  ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
  const fs::path work = dir / "work";
  fs::create_directories(work);
  for (int i = 0; i < 200; ++i) {
    fs::create_directories(work / ("pkg" + std::to_string(i % 20)));
    touch(work / ("pkg" + std::to_string(i % 20)) / ("file" + std::to_string(i) + ".go"));
  }
  ui::TestHost host;
  auto a = app::New();
  a->win = ui::WindowId{1};
  a->root = work.string();
  app::setMessageWindow(a->win);
  auto ix = app::index::WorkspaceIndex::create([](std::function<void()> body) { body(); });
  ix->reset(a->root);
  ix->build(a->root);
  auto p = app::palette::install(a->services, ix);
  host.setView([&] { a->view(); });
  ui::probe::setRecording(false);
  host.frames(3);
  p->OpenQuick();
  host.frames(5);
  std::vector<double> v;
  for (int i = 0; i < 300; ++i) {
    if (i % 10 == 0) p->moveSel(1);  // the selection moves now and then, scrolling the list
    auto t0 = Clock::now();
    host.frame();
    v.push_back(msSince(t0));
  }
  const Stats s = stats(std::move(v));
  std::printf("palette frame (whole window, quick open with %zu rows): median %.3f ms  p99 %.3f ms\n",
              p->pal.items.size(), s.median, s.p99);
  app::setMessageWindow({});
}

}  // namespace

int main(int argc, char** argv) {
  const int treeRuns = argc > 1 ? std::max(0, std::atoi(argv[1])) : 7;  // 0: no tree
  const int keyRuns = argc > 2 ? std::max(5, std::atoi(argv[2])) : 40;
  char tmpl[] = "/tmp/corvo-bench-palette-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  if (treeRuns > 0) treeBench(dir, treeRuns);
  keyBench(dir, keyRuns);
  frameBench(dir);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}

// Process start to first frame presented, for the window programs next to a bare SDL + OpenGL program
// (bench_startup_baseline) measured in the same run, alternating so both see the same machine state.
// Prints the median of each, the ratio to the baseline (aim: under 1.5x), and the CPU time each had
// used by then, which a busy machine disturbs less than the wall-clock time.
//   bench_startup [rounds] [program...]   (runs under $DISPLAY, or a private Xvfb when it is unset)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "window_bench.h"

namespace {

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::vector<std::string> programs = {benchwin::sibling("bench/bench_startup_baseline")};
  if (argc > 2) {
    programs.insert(programs.end(), argv + 2, argv + argc);
  } else {
    programs.push_back(benchwin::sibling("corvo_demo"));
    if (std::filesystem::exists(benchwin::sibling("corvo"))) programs.push_back(benchwin::sibling("corvo"));
  }
  for (const auto& p : programs) {
    if (!std::filesystem::exists(p)) {
      std::fprintf(stderr, "startup: %s is not built\n", p.c_str());
      return 1;
    }
  }
  benchwin::Display display;
  if (auto err = display.open(1280, 800); !err.empty()) {
    std::fprintf(stderr, "startup: %s\n", err.c_str());
    return 1;
  }
  std::vector<std::vector<double>> times(programs.size()), cpu(programs.size());
  std::string config = benchwin::tempConfig();
  // One unmeasured round warms the page cache for every program.
  for (int round = -1; round < rounds; ++round) {
    for (size_t i = 0; i < programs.size(); ++i) {
      auto run = benchwin::launch(programs[i], "1280x800", config);
      if (run.proc) run.proc->killTree(std::chrono::milliseconds(2000));
      if (!run.error.empty()) {
        std::fprintf(stderr, "startup: %s\n", run.error.c_str());
        return 1;
      }
      if (round >= 0) {
        times[i].push_back(run.firstFrameMs);
        cpu[i].push_back(run.cpuMs);
      }
    }
  }
  std::filesystem::remove_all(config);
  double base = median(times[0]);
  for (size_t i = 0; i < programs.size(); ++i) {
    double m = median(times[i]);
    std::printf("%-28s first frame %7.1f ms (median of %d)  %.2fx baseline   CPU until then %5.0f ms\n",
                std::filesystem::path(programs[i]).filename().c_str(), m, rounds, m / base, median(cpu[i]));
  }
  return 0;
}

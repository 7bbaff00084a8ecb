// Idle CPU of an open window: starts the program (corvo_demo by default; any program that prints its
// first frame under CORVO_REPORT_FIRST_FRAME), lets it settle for 2 s, then measures its CPU time
// over 5 s in which nothing happens. Target: under 0.5 % of one core.
//   bench_idle_cpu [program...]      (runs under $DISPLAY, or a private Xvfb when it is unset)
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "window_bench.h"

int main(int argc, char** argv) {
  using namespace std::chrono_literals;
  std::vector<std::string> programs(argv + 1, argv + argc);
  if (programs.empty()) {
    programs.push_back(benchwin::sibling("corvo_demo"));
    if (std::filesystem::exists(benchwin::sibling("corvo"))) programs.push_back(benchwin::sibling("corvo"));
  }
  benchwin::Display display;
  if (auto err = display.open(1280, 800); !err.empty()) {
    std::fprintf(stderr, "idle_cpu: %s\n", err.c_str());
    return 1;
  }
  int failures = 0;
  const double measureSeconds = 5;
  for (const auto& program : programs) {
    if (!std::filesystem::exists(program)) {
      std::fprintf(stderr, "idle_cpu: %s is not built\n", program.c_str());
      ++failures;
      continue;
    }
    std::string config = benchwin::tempConfig();
    auto run = benchwin::launch(program, "1280x800", config);
    if (!run.error.empty()) {
      std::fprintf(stderr, "idle_cpu: %s\n", run.error.c_str());
      if (run.proc) run.proc->killTree();
      ++failures;
      continue;
    }
    std::this_thread::sleep_for(2s);
    auto before = benchwin::cpuSeconds(run.proc->pid());
    auto t0 = benchwin::Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(measureSeconds));
    auto after = benchwin::cpuSeconds(run.proc->pid());
    double wall = std::chrono::duration<double>(benchwin::Clock::now() - t0).count();
    run.proc->killTree();
    std::filesystem::remove_all(config);
    if (!before || !after) {
      std::fprintf(stderr, "idle_cpu: %s ended during the measurement\n", program.c_str());
      ++failures;
      continue;
    }
    double percent = (*after - *before) / wall * 100;
    std::printf("%-40s idle CPU %.2f %% of a core over %.1f s (target < 0.5 %%)\n",
                std::filesystem::path(program).filename().c_str(), percent, wall);
  }
  return failures ? 1 : 0;
}

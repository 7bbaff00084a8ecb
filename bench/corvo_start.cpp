// Start-up and memory of the real program: process start to the first drawn frame of `corvo` with the
// welcome view and with a Go file given on the command line, cold (empty configuration and cache
// folders) and warm (the second start on the same folders), alternating round by round with the bare
// SDL + OpenGL program (bench_startup_baseline) in the same run. Also prints the CPU time used by the
// first frame, the phases the host reports before it, and resident / proportional memory a few seconds
// after it (when the background font work has settled).
//   bench_corvo_start [rounds] [settle seconds] [corvo binary...]
// (default: the corvo beside this benchmark; several binaries, e.g. a build before and after a change,
// are measured in the same rounds). Runs under $DISPLAY, or a private Xvfb when it is unset.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "window_bench.h"

namespace {

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

enum class Start { Cold, Warm };  // Warm: the second start on the folders of the case before it

struct Case {
  Case(std::string n, std::string p, std::vector<std::string> a, Start s)
      : name(std::move(n)), program(std::move(p)), args(std::move(a)), warm(s == Start::Warm) {}
  std::string name;
  std::string program;
  std::vector<std::string> args;
  bool warm = false;
  std::vector<double> ms, cpu, rss, pss;
  std::vector<std::pair<std::string, std::vector<double>>> phases;  // in the order first reported

  void addPhase(const std::string& phase, double at) {
    for (auto& [n, v] : phases)
      if (n == phase) {
        v.push_back(at);
        return;
      }
    phases.push_back({phase, {at}});
  }
};

std::string writeGoFile(const std::string& dir) {
  std::string path = dir + "/main.go";
  std::ofstream out(path);
  out << "// Package main 是一个示例程序。\npackage main\n\nimport (\n\t\"fmt\"\n\t\"strings\"\n)\n\n";
  for (int i = 0; i < 60; ++i) {
    out << "// f" << i << " joins the words and prints them (打印).\n";
    out << "func f" << i << "(words []string) string {\n\ts := strings.Join(words, \", \")\n"
        << "\tif len(s) > " << i << " {\n\t\tfmt.Println(s)\n\t}\n\treturn s\n}\n\n";
  }
  out << "func main() {\n\tfmt.Println(f1([]string{\"a\", \"b\"}))\n}\n";
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  int settle = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
  std::string baseline = benchwin::sibling("bench/bench_startup_baseline");
  std::vector<std::string> corvos;
  for (int i = 3; i < argc; ++i) corvos.push_back(argv[i]);
  if (corvos.empty()) corvos.push_back(benchwin::sibling("corvo"));
  std::vector<std::string> all = corvos;
  all.push_back(baseline);
  for (const auto& p : all) {
    if (!std::filesystem::exists(p)) {
      std::fprintf(stderr, "corvo_start: %s is not built\n", p.c_str());
      return 1;
    }
  }
  benchwin::Display display;
  if (auto err = display.open(1280, 800); !err.empty()) {
    std::fprintf(stderr, "corvo_start: %s\n", err.c_str());
    return 1;
  }
  std::string work = benchwin::tempConfig();
  std::string goFile = writeGoFile(work);
  std::vector<Case> cases = {{"bare SDL + GL", baseline, {}, Start::Cold}};
  for (size_t i = 0; i < corvos.size(); ++i) {
    std::string tag = corvos.size() > 1 ? "#" + std::to_string(i + 1) + " " : "";
    cases.emplace_back(tag + "welcome, cold", corvos[i], std::vector<std::string>{}, Start::Cold);
    cases.emplace_back(tag + "welcome, warm", corvos[i], std::vector<std::string>{}, Start::Warm);
    cases.emplace_back(tag + "main.go, cold", corvos[i], std::vector<std::string>{goFile}, Start::Cold);
    cases.emplace_back(tag + "main.go, warm", corvos[i], std::vector<std::string>{goFile}, Start::Warm);
  }
  for (size_t i = 0; i < corvos.size() && corvos.size() > 1; ++i) std::printf("#%zu %s\n", i + 1, corvos[i].c_str());
  // One unmeasured round warms the page cache for every program.
  for (int round = -1; round < rounds; ++round) {
    std::string config, cache;
    for (Case& c : cases) {
      if (!c.warm) {
        std::filesystem::remove_all(work + "/config");
        std::filesystem::remove_all(work + "/cache");
        std::filesystem::create_directories(work + "/config");
        std::filesystem::create_directories(work + "/cache");
      }
      auto run = benchwin::launch(c.program, "1280x800", work + "/config", std::chrono::seconds(60), c.args,
                                  work + "/cache");
      if (!run.error.empty()) {
        std::fprintf(stderr, "corvo_start: %s: %s\n", c.name.c_str(), run.error.c_str());
        if (run.proc) run.proc->killTree(std::chrono::milliseconds(2000));
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::seconds(settle));
      benchwin::Memory mem = benchwin::memory(run.proc->pid());
      run.proc->killTree(std::chrono::milliseconds(2000));
      if (round < 0) continue;
      c.ms.push_back(run.firstFrameMs);
      c.cpu.push_back(run.cpuMs);
      c.rss.push_back(static_cast<double>(mem.rssKb) / 1024);
      c.pss.push_back(static_cast<double>(mem.pssKb) / 1024);
      for (auto& [name, at] : run.phases) c.addPhase(name, at);
    }
  }
  std::filesystem::remove_all(work);
  double base = median(cases[0].ms), baseRss = median(cases[0].rss);
  std::printf("load average at the end: ");
  std::ifstream load("/proc/loadavg");
  std::string la;
  std::getline(load, la);
  std::printf("%s\n", la.c_str());
  for (Case& c : cases) {
    double m = median(c.ms);
    std::printf("%-22s first frame %7.1f ms (median of %d)  x%.2f baseline  CPU %5.0f ms  RSS %6.1f MB (%+.1f)  PSS %6.1f MB\n",
                c.name.c_str(), m, rounds, m / base, median(c.cpu), median(c.rss), median(c.rss) - baseRss,
                median(c.pss));
    for (auto& [name, v] : c.phases) std::printf("    %-24s %7.1f ms\n", name.c_str(), median(v));
  }
  return 0;
}

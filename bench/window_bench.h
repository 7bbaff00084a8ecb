// Helpers of the window benchmarks (idle_cpu, startup): a display to run on (the current one, or a
// private Xvfb with software OpenGL when DISPLAY is unset), starting a program that reports its first
// frame, and reading a process's CPU time from /proc. Linux only; header-only so it is not a program
// of its own.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"

namespace benchwin {

using Clock = std::chrono::steady_clock;

// A private Xvfb guarded by a wildcard cookie, or nothing when a display is already there.
class Display {
 public:
  ~Display() {
    if (xvfb_) xvfb_->killTree(std::chrono::milliseconds(1000));
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Returns an error text, or empty on success.
  std::string open(int width, int height) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (const char* d = std::getenv("DISPLAY"); d && *d) return "";
    std::string xvfb = platform::findExecutable("Xvfb");
    if (xvfb.empty()) return "DISPLAY is unset and Xvfb is not installed";
    char tmpl[] = "/tmp/corvo-bench.XXXXXX";
    if (!mkdtemp(tmpl)) return "mkdtemp failed";
    dir_ = tmpl;
    std::string auth = dir_ + "/Xauthority";
    std::random_device rd;
    std::string cookie;
    for (int i = 0; i < 16; ++i) cookie.push_back(static_cast<char>(rd() & 0xFF));
    std::ofstream out(auth, std::ios::binary);
    auto put16 = [&](size_t v) {
      out.put(static_cast<char>((v >> 8) & 0xFF));
      out.put(static_cast<char>(v & 0xFF));
    };
    auto field = [&](const std::string& s) {
      put16(s.size());
      out.write(s.data(), static_cast<std::streamsize>(s.size()));
    };
    put16(0xFFFF);  // FamilyWild: any address, any display number
    field("");
    field("");
    field("MIT-MAGIC-COOKIE-1");
    field(cookie);
    out.close();
    platform::ProcessOptions opts;
    opts.argv = {xvfb,      "-displayfd", "1",   "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                 "-nolisten", "tcp",      "-auth", auth};
    opts.in = platform::Stdio::Null;
    opts.err = platform::Stdio::Null;
    auto proc = platform::spawn(opts);
    if (!proc) return proc.error();
    xvfb_ = std::move(*proc);
    std::string number;
    char c;
    while (xvfb_->readOut(&c, 1) == 1 && c != '\n') number.push_back(c);
    if (number.empty()) return "Xvfb did not report a display";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("XAUTHORITY", auth.c_str(), 1);
    return "";
  }

 private:
  std::unique_ptr<platform::Process> xvfb_;
  std::string dir_;
};

// utime + stime of a process, in seconds; nullopt when it is gone.
inline std::optional<double> cpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = stat.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoll(f);
    if (i == 15) stime = std::stoll(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A program started with CORVO_REPORT_FIRST_FRAME, and how long its first frame took.
struct Launched {
  std::unique_ptr<platform::Process> proc;
  // Phases the program reported before its first frame ("corvo-phase <name> <ns>"), in ms from start.
  std::vector<std::pair<std::string, double>> phases;
  double firstFrameMs = -1;
  double cpuMs = -1;  // CPU time the program had used when it reported (10 ms resolution)
  std::string error;
};

inline Launched launch(const std::string& program, const std::string& size, const std::string& configDir,
                       std::chrono::seconds limit = std::chrono::seconds(60),
                       const std::vector<std::string>& args = {}, const std::string& cacheDir = {}) {
  Launched r;
  platform::ProcessOptions opts;
  opts.argv = {program};
  opts.argv.insert(opts.argv.end(), args.begin(), args.end());
  opts.env = {"CORVO_REPORT_FIRST_FRAME=1", "CORVO_WINDOW_SIZE=" + size, "XDG_CONFIG_HOME=" + configDir,
              "LIBGL_ALWAYS_SOFTWARE=1"};
  if (!cacheDir.empty()) opts.env.push_back("XDG_CACHE_HOME=" + cacheDir);
  opts.in = platform::Stdio::Null;
  opts.err = platform::Stdio::Null;
  auto start = Clock::now();
  auto proc = platform::spawn(opts);
  if (!proc) {
    r.error = proc.error();
    return r;
  }
  r.proc = std::move(*proc);
  std::string line;
  auto deadline = start + limit;
  while (Clock::now() < deadline) {
    pollfd pfd{r.proc->outFd(), POLLIN, 0};
    if (poll(&pfd, 1, 100) <= 0) continue;
    char c;
    if (r.proc->readOut(&c, 1) != 1) break;
    if (c != '\n') {
      line.push_back(c);
      continue;
    }
    long long ns = 0;
    char name[64];
    if (std::sscanf(line.c_str(), "corvo-phase %63s %lld", name, &ns) == 2) {
      auto at = Clock::time_point(std::chrono::nanoseconds(ns));
      r.phases.emplace_back(name, std::chrono::duration<double, std::milli>(at - start).count());
    }
    if (std::sscanf(line.c_str(), "corvo-first-frame %lld", &ns) == 1) {
      auto at = Clock::time_point(std::chrono::nanoseconds(ns));
      r.firstFrameMs = std::chrono::duration<double, std::milli>(at - start).count();
      if (auto cpu = cpuSeconds(r.proc->pid())) r.cpuMs = *cpu * 1000;
      return r;
    }
    line.clear();
  }
  r.error = program + " did not report a first frame";
  return r;
}

// Resident and proportional memory of a process in KiB (/proc/<pid>/smaps_rollup); {-1, -1} when gone.
struct Memory {
  long long rssKb = -1, pssKb = -1;
};
inline Memory memory(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  Memory m;
  std::string key;
  long long kb = 0;
  std::string unit;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    if (!(f >> key >> kb)) continue;
    if (key == "Rss:") m.rssKb = kb;
    if (key == "Pss:") m.pssKb = kb;
  }
  return m;
}

// The program beside this benchmark's folder (build/bench/x -> build/name).
inline std::string sibling(const char* name) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / name).string();
}

inline std::string tempConfig() {
  char tmpl[] = "/tmp/corvo-bench-config.XXXXXX";
  return mkdtemp(tmpl) ? std::string(tmpl) : std::string("/tmp");
}

}  // namespace benchwin

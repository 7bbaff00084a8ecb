// Log lines look like "2026/01/31 09:05:07.123456 text": local time to the microsecond. One mutex
// orders whole lines across threads and guards the file handle.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "util/log.h"

namespace util {

namespace {

struct LogState {
  std::mutex mu;
  std::FILE* file = nullptr;
  std::string path;
};

LogState& state() {
  static LogState* s = new LogState;  // never destroyed: workers may still log during exit
  return *s;
}

std::string stamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
  if (micros < 0) micros += 1000000;
  char buf[64];
  std::tm tm{};
#if defined(_WIN32)
  bool ok = localtime_s(&tm, &secs) == 0;
#else
  bool ok = localtime_r(&secs, &tm) != nullptr;
#endif
  if (!ok) return "0000/00/00 00:00:00.000000";
  size_t n = std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
  std::snprintf(buf + n, sizeof buf - n, ".%06lld", static_cast<long long>(micros));
  return buf;
}

}  // namespace

bool setLogFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  bool existed = fs::exists(p, ec);
  // "e" keeps the descriptor out of child processes where the C library knows the flag.
#if defined(__GLIBC__)
  std::FILE* f = std::fopen(path.c_str(), "ae");
#else
  std::FILE* f = std::fopen(path.c_str(), "a");
#endif
  if (f == nullptr) return false;
  if (!existed) {
    using fs::perms;
    fs::permissions(p, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
                    fs::perm_options::replace, ec);
  }
  LogState& s = state();
  std::lock_guard lock(s.mu);
  if (s.file != nullptr) std::fclose(s.file);
  s.file = f;
  s.path = path;
  return true;
}

std::string logFilePath() {
  LogState& s = state();
  std::lock_guard lock(s.mu);
  return s.path;
}

void logLine(std::string_view text) {
  LogState& s = state();
  std::lock_guard lock(s.mu);
  std::string line = stamp();
  line.push_back(' ');
  line.append(text);
  if (line.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  if (s.file != nullptr) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fflush(s.file);
  }
}

}  // namespace util

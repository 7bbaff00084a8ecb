// Log lines look like "2026/01/31 09:05:07.123456 text": local time to the microsecond. One mutex
// orders whole lines across threads and guards the file; each line is one write call, to standard
// error and to the file, so processes sharing the log never interleave inside a line.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "util/append_file.h"
#include "util/log.h"

namespace util {

namespace {

struct LogState {
  std::mutex mu;
  AppendFile file;
  std::string path;
  bool failureNoticed = false;  // the file's first failed write was reported on standard error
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
  const bool existed = fs::exists(p, ec);
  LogState& s = state();
  std::lock_guard lock(s.mu);
  if (!s.file.open(path)) return false;
  if (!existed) {
    using fs::perms;
    fs::permissions(p, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
                    fs::perm_options::replace, ec);
  }
  s.path = path;
  s.failureNoticed = false;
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
  writeStderr(line);
  if (s.file.isOpen() && !s.file.append(line) && !s.failureNoticed) {
    // Said once, so a full disk does not double every line on standard error.
    const int err = errno;
    s.failureNoticed = true;
    writeStderr(stamp() + " 日志文件写入失败: " + s.path + ": " + std::strerror(err) + "\n");
  }
}

}  // namespace util

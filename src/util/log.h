// The process-wide log: one line per call, prefixed with the local date and time to the microsecond,
// written to standard error and, once setLogFile has run, to the log file. The first failed write to
// the file is reported once on standard error. Thread-safe; any thread.
#pragma once
#include <string>
#include <string_view>

#include "util/format.h"

namespace util {

// Starts appending to `path` (created with mode 0644). Returns false when it cannot be opened;
// logging then stays on standard error.
bool setLogFile(const std::string& path);
// The file set by setLogFile, or empty.
std::string logFilePath();
void logLine(std::string_view text);

// logf("打开失败: %v", err): formats with util::format and logs the line.
template <class... A>
void logf(std::string_view fmt, const A&... args) {
  logLine(format(fmt, args...));
}

}  // namespace util

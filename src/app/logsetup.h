// The log file: cache folder + "corvo.log", rotated to "corvo.log.1" when it has grown past 4 MiB,
// every line also on standard error (util/log.h writes the lines). Called once by main before
// anything else logs; the path is kept for the menu's "Open Log" and "Show Log in Folder".
#pragma once
#include <cstdint>
#include <string>

namespace app {

// A log larger than this is rotated at start; one of exactly this size is appended to.
inline constexpr uint64_t kLogRotateBytes = 4194304;  // 0x400000

// Sets up the log in the cache folder. Returns the log path, or empty when logging stays on
// standard error (no cache folder, folder or file unusable).
std::string SetupLog();
// The same in a given folder (created 0755 with parents).
std::string setupLogIn(const std::string& dir);

// Moves `path` to `path` + ".1" (replacing an older one) when it is larger than kLogRotateBytes.
// A failed rename is logged as "日志轮转失败，继续追加：%v" and appending goes on.
void rotateLog(const std::string& path);

// The path SetupLog returned (empty before it ran or when it failed).
std::string logPath();

}  // namespace app

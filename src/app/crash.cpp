// The crash guard (see crash.h). Records look like
//   ==== 2026-01-31 09:05:07 ====\npanic: <message>\n<stack>\n\n
// The local time is computed from a UTC offset taken at install time (localtime is not safe inside
// a signal handler); the stack comes from backtrace_symbols_fd, which writes straight to the file.
#include "app/crash.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

#include "util/signal_stack.h"

namespace app {
namespace {

int gDirFd = -1;
char gPath[4096];  // folder + "/crash.log", used when the folder did not exist at install
long gUtcOffset = 0;  // seconds east of UTC, taken at install
std::atomic<bool> gRecorded{false};

void put(int fd, const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= size_t(w);
  }
}

// Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm; no library calls).
void civil(long days, int& y, int& m, int& d) {
  days += 719468;
  long era = (days >= 0 ? days : days - 146096) / 146097;
  long doe = days - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long yy = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yy + (m <= 2));
}

void digits(char* out, long v, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = char('0' + v % 10);
    v /= 10;
  }
}

// "2026-01-31 09:05:07"
void stamp(char out[20]) {
  long t = long(::time(nullptr)) + gUtcOffset;
  long days = t / 86400, secs = t % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  int y, m, d;
  civil(days, y, m, d);
  digits(out, y, 4);
  out[4] = '-';
  digits(out + 5, m, 2);
  out[7] = '-';
  digits(out + 8, d, 2);
  out[10] = ' ';
  digits(out + 11, secs / 3600, 2);
  out[13] = ':';
  digits(out + 14, secs / 60 % 60, 2);
  out[16] = ':';
  digits(out + 17, secs % 60, 2);
  out[19] = 0;
}

// Writes one record; only the first failure of the process is recorded.
void record(const char* message) {
  if (gRecorded.exchange(true)) return;
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  int fd = -1;
  if (gDirFd >= 0) {
    fd = ::openat(gDirFd, "crash.log", flags, 0644);
  } else if (gPath[0] != 0) {
    fd = ::open(gPath, flags, 0644);  // fails when the folder still does not exist: nothing written
  }
  if (fd < 0) return;
  char when[20];
  stamp(when);
  put(fd, "==== ");
  put(fd, when);
  put(fd, " ====\npanic: ");
  put(fd, message);
  put(fd, "\n");
  void* frames[64];
  int n = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, n, fd);
  put(fd, "\n");
  ::close(fd);
}

void onTerminate() {
  static char msg[512];
  const char* text = "terminate called without an active exception";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      std::strncpy(msg, ex.what(), sizeof msg - 1);
      text = msg;
    } catch (...) {
      text = "unknown exception";
    }
  }
  record(text);
  std::abort();
}

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "signal SIGSEGV: segmentation violation";
    case SIGBUS: return "signal SIGBUS: bus error";
    case SIGFPE: return "signal SIGFPE: floating-point exception";
    case SIGILL: return "signal SIGILL: illegal instruction";
    case SIGABRT: return "signal SIGABRT: abort";
    default: return "fatal signal";
  }
}

void onSignal(int sig) {
  record(signalName(sig));
  // The handler was installed with SA_RESETHAND: raising again ends the process with the signal.
  ::raise(sig);
}

}  // namespace

void installCrashGuard(const std::string& folder) {
  if (!folder.empty()) {
    gDirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path = folder + "/crash.log";
    if (path.size() < sizeof gPath) std::memcpy(gPath, path.c_str(), path.size() + 1);
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) != nullptr) gUtcOffset = local.tm_gmtoff;
  // backtrace loads libgcc on first use; do it now, not inside a handler.
  void* warm[2];
  ::backtrace(warm, 2);

  std::set_terminate(onTerminate);
  // The handler runs on the thread's alternate stack: the main thread's here, workers' through
  // runGuarded and their thread bodies.
  util::ensureSignalStack();
  struct sigaction sa{};
  sa.sa_handler = onSignal;
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace app

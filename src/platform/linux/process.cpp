// Linux child processes: fork + execve with every descriptor close-on-exec, the child in its own
// process group, signal dispositions and mask reset in the child, and exec failures sent back through
// a close-on-exec pipe so that spawn reports them. Exit is observed through a pidfd where the kernel
// has one (a short sleep loop otherwise); the mutex makes wait and killTree safe from any thread.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/paths.h"
#include "platform/process.h"
#include "util/format.h"
#include "util/signal_stack.h"

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string errnoText(int err) { return std::strerror(err); }

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Moves a descriptor to 3 or above so the child's dup2 onto 0..2 cannot clobber another pipe end.
int liftFd(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int n = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return n;
}

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
#else
  (void)pid;
  return -1;
#endif
}

ExitStatus toExitStatus(int st) {
  ExitStatus s;
  if (WIFEXITED(st)) {
    s.code = WEXITSTATUS(st);
  } else if (WIFSIGNALED(st)) {
    s.code = -1;
    s.signal = WTERMSIG(st);
  }
  return s;
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Every process group this process started, until it is seen gone after its leader was reaped:
// a confirmed quit ends them all (endAllChildren).
struct GroupRegistry {
  std::mutex mu;
  std::set<pid_t> groups;
};

GroupRegistry& groupRegistry() {
  static GroupRegistry* r = new GroupRegistry;  // never destroyed: reapers may run during exit
  return *r;
}

void rememberGroup(pid_t pgid) {
  std::lock_guard lock(groupRegistry().mu);
  groupRegistry().groups.insert(pgid);
}

void forgetGroup(pid_t pgid) {
  std::lock_guard lock(groupRegistry().mu);
  groupRegistry().groups.erase(pgid);
}

bool groupExists(pid_t pgid) { return !(::kill(-pgid, 0) < 0 && errno == ESRCH); }

// Children that were dropped before they ended are reaped here so they never stay zombies.
void reapLater(pid_t pid) {
  try {
    std::thread([pid] {
      util::ensureSignalStack();
      int st;
      while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
      }
      if (!groupExists(pid)) forgetGroup(pid);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child stays a zombie until the IDE ends, which is harmless.
  }
}

// Every process whose parent chain in /proc leads to `root` (the root itself left out), read once.
std::vector<pid_t> descendantsOf(pid_t root) {
  std::unordered_map<pid_t, std::vector<pid_t>> children;
  DIR* d = ::opendir("/proc");
  if (d == nullptr) return {};
  while (dirent* e = ::readdir(d)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || end == nullptr || *end != '\0') continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[512];
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) continue;
    buf[n] = '\0';
    // "pid (comm) state ppid ...": comm may hold spaces and parentheses, so read after the last ')'.
    const char* close = std::strrchr(buf, ')');
    if (close == nullptr) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(close + 1, " %c %ld", &state, &ppid) != 2) continue;
    children[static_cast<pid_t>(ppid)].push_back(static_cast<pid_t>(pid));
  }
  ::closedir(d);
  std::vector<pid_t> out;
  std::vector<pid_t> todo{root};
  while (!todo.empty()) {
    pid_t p = todo.back();
    todo.pop_back();
    auto it = children.find(p);
    if (it == children.end()) continue;
    for (pid_t c : it->second) {
      if (std::find(out.begin(), out.end(), c) != out.end()) continue;
      out.push_back(c);
      todo.push_back(c);
    }
  }
  return out;
}

class LinuxProcess final : public Process {
 public:
  LinuxProcess(pid_t pid, int in, int out, int err)
      : pid_(pid), pidfd_(openPidfd(pid)), in_(in), out_(out), err_(err) {}

  ~LinuxProcess() override {
    closeFd(in_);
    closeFd(out_);
    closeFd(err_);
    std::lock_guard lock(mu_);
    if (!status_ && !reapLocked(WNOHANG)) reapLater(pid_);
    closeFd(pidfd_);
  }

  int pid() const override { return pid_; }

  long write(const void* data, size_t n) override {
    if (in_ < 0) return -1;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n) {
      ssize_t w = ::write(in_, p + done, n - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      done += static_cast<size_t>(w);
    }
    return static_cast<long>(done);
  }

  long readOut(void* buf, size_t n) override { return readFd(out_, buf, n); }
  long readErr(void* buf, size_t n) override { return readFd(err_, buf, n); }
  void closeIn() override { closeFd(in_); }

  std::optional<ExitStatus> wait(milliseconds timeout) override {
    const bool forever = timeout.count() < 0;
    const auto deadline = Clock::now() + (forever ? milliseconds(0) : timeout);
    milliseconds nap(1);
    for (;;) {
      {
        std::lock_guard lock(mu_);
        if (status_ || reapLocked(WNOHANG)) return status_;
      }
      milliseconds left = forever ? milliseconds(-1)
                                  : std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (!forever && left.count() <= 0) return std::nullopt;
      if (pidfd_ >= 0) {
        pollfd p{pidfd_, POLLIN, 0};
        int ms = forever ? -1 : static_cast<int>(std::min<long long>(left.count() + 1, 1 << 30));
        ::poll(&p, 1, ms);
      } else {
        milliseconds step = forever ? nap : std::min(nap, left);
        std::this_thread::sleep_for(step);
        nap = std::min(nap * 2, milliseconds(20));
      }
    }
  }

  void killTree(milliseconds grace) override {
    signalGroup(SIGTERM);
    const auto deadline = Clock::now() + grace;
    // Wait until the whole group is gone or the grace ends; the leader is reaped on the way so that
    // it does not keep the group alive as a zombie.
    while (Clock::now() < deadline) {
      {
        std::lock_guard lock(mu_);
        if (!status_) reapLocked(WNOHANG);
      }
      if (groupGone()) {
        markGroupGone();
        return;
      }
      std::this_thread::sleep_for(milliseconds(5));
    }
    signalGroup(SIGKILL);
    wait(milliseconds(2000));
  }

  void killTreeNow() override {
    std::vector<pid_t> strays;
    {
      std::lock_guard lock(mu_);
      if (groupDone_) return;
      if (status_ && groupGone()) {
        groupDone_ = true;
        forgetGroup(pid_);
        return;
      }
      // While the child is unreaped its number is still its own, so its descendants are found by it.
      if (!status_) strays = descendantsOf(pid_);
      ::kill(-pid_, SIGKILL);
      if (!status_) ::kill(pid_, SIGKILL);
    }
    for (pid_t p : strays) ::kill(p, SIGKILL);
  }

  int outFd() const override { return out_; }
  int errFd() const override { return err_; }
  int exitFd() const { return pidfd_; }

 private:
  static long readFd(int fd, void* buf, size_t n) {
    if (fd < 0) return -1;
    for (;;) {
      ssize_t r = ::read(fd, buf, n);
      if (r < 0 && errno == EINTR) continue;
      return static_cast<long>(r);
    }
  }

  // Needs mu_. True when the child has been reaped (now or before).
  bool reapLocked(int flags) {
    if (status_) return true;
    int st = 0;
    pid_t r;
    do {
      r = ::waitpid(pid_, &st, flags);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
      status_ = toExitStatus(st);
      if (!groupExists(pid_)) forgetGroup(pid_);
      return true;
    }
    if (r < 0 && errno == ECHILD) {
      // Someone else reaped it (a SIGCHLD handler set to ignore); the code is unknown.
      status_ = ExitStatus{};
      return true;
    }
    return false;
  }

  void signalGroup(int sig) {
    // The group outlives its leader while grandchildren run, so it is signalled even after the
    // leader has been reaped; the leader itself only while it has not been. Once the leader is
    // reaped and the group seen empty, its number may be reused by others and is left alone.
    std::lock_guard lock(mu_);
    if (groupDone_) return;
    ::kill(-pid_, sig);
    if (!status_) ::kill(pid_, sig);
  }

  bool groupGone() const { return ::kill(-pid_, 0) < 0 && errno == ESRCH; }

  void markGroupGone() {
    std::lock_guard lock(mu_);
    if (status_) {
      groupDone_ = true;
      forgetGroup(pid_);
    }
  }

  const pid_t pid_;
  int pidfd_;
  int in_, out_, err_;
  std::mutex mu_;
  std::optional<ExitStatus> status_;
  bool groupDone_ = false;
};

std::vector<std::string> mergedEnv(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  std::unordered_map<std::string, size_t> index;
  auto put = [&](std::string entry) {
    size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) return;  // not a NAME=value entry
    std::string name = entry.substr(0, eq);
    auto it = index.find(name);
    if (it != index.end()) {
      env[it->second] = std::move(entry);
    } else {
      index.emplace(std::move(name), env.size());
      env.push_back(std::move(entry));
    }
  };
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) put(*e);
  for (const std::string& e : extra) put(e);
  return env;
}

// What the child reports through the error pipe before it exits.
struct ChildError {
  int stage;  // 0 exec, 1 chdir, 2 stdio setup
  int err;
};

[[noreturn]] void childFail(int fd, int stage) {
  ChildError ce{stage, errno};
  ssize_t ignored = ::write(fd, &ce, sizeof ce);
  (void)ignored;
  ::_exit(127);
}

// Runs in the forked child: `maxFd` is computed before the fork.
void closeFrom(int lo, int hi, long maxFd) {
  if (lo > hi) return;
#ifdef SYS_close_range
  if (::syscall(SYS_close_range, static_cast<unsigned>(lo), static_cast<unsigned>(hi), 0u) == 0) return;
#endif
  for (long fd = lo; fd <= hi && fd < maxFd; ++fd) ::close(static_cast<int>(fd));
}

std::once_flag gSigpipeOnce;

}  // namespace

void ignoreSigpipe() {
  std::call_once(gSigpipeOnce, [] {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGPIPE, &sa, nullptr);
  });
}

std::string findExecutable(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) {
    std::string p = absolutePath(name);
    return isExecutableFile(p) ? p : std::string();
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view rest(path);
  while (true) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // Empty and relative entries name the working folder or a place under it: never searched.
    if (isAbsolutePath(dir)) {
      std::string candidate = joinPath(dir, name);
      if (isExecutableFile(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

util::Result<std::unique_ptr<Process>> spawn(const ProcessOptions& opts) {
  // A write to a child that has gone must be an error value, not the end of the IDE.
  ignoreSigpipe();
  if (opts.argv.empty() || opts.argv[0].empty()) return util::fail("exec: no command");
  const std::string& name = opts.argv[0];
  std::string exe;
  if (name.find('/') != std::string::npos) {
    // A relative path is taken from the child's working folder, where it will run.
    exe = opts.cwd.empty() ? absolutePath(name) : joinPath(absolutePath(opts.cwd), name);
  } else {
    exe = findExecutable(name);
    if (exe.empty()) return util::fail(util::format("exec: %q: executable file not found in $PATH", name));
  }

  std::vector<std::string> env = mergedEnv(opts.env);
  std::vector<char*> argvp, envp;
  argvp.reserve(opts.argv.size() + 1);
  for (const std::string& a : opts.argv) argvp.push_back(const_cast<char*>(a.c_str()));
  argvp.push_back(nullptr);
  envp.reserve(env.size() + 1);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // childFd[i] is what the child gets as descriptor i; parentFd[i] the IDE's end of a pipe.
  int childFd[3] = {-1, -1, -1};
  int parentFd[3] = {-1, -1, -1};
  int errPipe[2] = {-1, -1};
  auto cleanup = [&] {
    for (int i = 0; i < 3; ++i) {
      closeFd(childFd[i]);
      closeFd(parentFd[i]);
    }
    closeFd(errPipe[0]);
    closeFd(errPipe[1]);
  };
  const Stdio modes[3] = {opts.in, opts.out, opts.err};
  for (int i = 0; i < 3; ++i) {
    if (modes[i] == Stdio::Pipe) {
      int p[2];
      if (::pipe2(p, O_CLOEXEC) < 0) {
        int e = errno;
        cleanup();
        return util::fail("pipe: " + errnoText(e));
      }
      childFd[i] = i == 0 ? p[0] : p[1];
      parentFd[i] = i == 0 ? p[1] : p[0];
    } else if (modes[i] == Stdio::SameAsOut && i == 2) {
      // Standard error shares standard output's pipe (or its /dev/null); set up below, once fd 1 is.
    } else if (modes[i] == Stdio::Null) {
      childFd[i] = ::open("/dev/null", (i == 0 ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
      if (childFd[i] < 0) {
        int e = errno;
        cleanup();
        return util::fail("open /dev/null: " + errnoText(e));
      }
    }
  }
  if (modes[2] == Stdio::SameAsOut && childFd[1] >= 0) {
    childFd[2] = ::fcntl(childFd[1], F_DUPFD_CLOEXEC, 0);
    if (childFd[2] < 0) {
      int e = errno;
      cleanup();
      return util::fail("dup: " + errnoText(e));
    }
  }
  if (::pipe2(errPipe, O_CLOEXEC) < 0) {
    int e = errno;
    cleanup();
    return util::fail("pipe: " + errnoText(e));
  }
  for (int i = 0; i < 3; ++i) childFd[i] = liftFd(childFd[i]);
  errPipe[1] = liftFd(errPipe[1]);
  const char* cwd = opts.cwd.empty() ? nullptr : opts.cwd.c_str();
  long maxFd = ::sysconf(_SC_OPEN_MAX);
  if (maxFd < 0 || maxFd > 65536) maxFd = 65536;

  pid_t pid = ::fork();
  if (pid < 0) {
    int e = errno;
    cleanup();
    return util::fail("fork: " + errnoText(e));
  }
  if (pid == 0) {
    // The child: only async-signal-safe calls from here to exec.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int s = 1; s < NSIG; ++s) {
      if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &dfl, nullptr);
    }
    ::setpgid(0, 0);
    for (int i = 0; i < 3; ++i) {
      if (childFd[i] >= 0 && ::dup2(childFd[i], i) < 0) childFail(errPipe[1], 2);
    }
    if (cwd != nullptr && ::chdir(cwd) < 0) childFail(errPipe[1], 1);
    // Descriptors that some library opened without close-on-exec must not reach the child either.
    closeFrom(3, errPipe[1] - 1, maxFd);
    closeFrom(errPipe[1] + 1, 0x7fffffff, maxFd);
    ::execve(exe.c_str(), argvp.data(), envp.data());
    childFail(errPipe[1], 0);
  }

  // Also set here, so that a killTree right after spawn already reaches the group.
  ::setpgid(pid, pid);
  for (int i = 0; i < 3; ++i) closeFd(childFd[i]);
  closeFd(errPipe[1]);
  ChildError ce{};
  ssize_t got;
  do {
    got = ::read(errPipe[0], &ce, sizeof ce);
  } while (got < 0 && errno == EINTR);
  closeFd(errPipe[0]);
  if (got == static_cast<ssize_t>(sizeof ce)) {
    int st;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    for (int i = 0; i < 3; ++i) closeFd(parentFd[i]);
    switch (ce.stage) {
      case 1: return util::fail("chdir " + opts.cwd + ": " + errnoText(ce.err));
      case 2: return util::fail("exec " + exe + ": standard streams: " + errnoText(ce.err));
      default: return util::fail("exec " + exe + ": " + errnoText(ce.err));
    }
  }
  rememberGroup(pid);
  return std::unique_ptr<Process>(new LinuxProcess(pid, parentFd[0], parentFd[1], parentFd[2]));
}

void endAllChildren(milliseconds grace) {
  std::vector<pid_t> groups;
  {
    std::lock_guard lock(groupRegistry().mu);
    groups.assign(groupRegistry().groups.begin(), groupRegistry().groups.end());
    groupRegistry().groups.clear();
  }
  if (groups.empty()) return;
  for (pid_t g : groups) ::kill(-g, SIGTERM);
  const auto deadline = Clock::now() + grace;
  auto anyLeft = [&] {
    for (pid_t g : groups) {
      // A leader nobody reaped yet keeps its group alive as a zombie; reaping it here is harmless,
      // its Process object finds it reaped (ECHILD) and reports an unknown status.
      int st;
      ::waitpid(g, &st, WNOHANG);
      if (groupExists(g)) return true;
    }
    return false;
  };
  while (anyLeft() && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(5));
  for (pid_t g : groups) ::kill(-g, SIGKILL);
}

util::Result<RunResult> runCapture(const ProcessOptions& opts, milliseconds timeout) {
  return runCapture(opts, timeout, SIZE_MAX);
}

util::Result<RunResult> runCapture(const ProcessOptions& opts, milliseconds timeout, size_t maxBytesPerStream) {
  auto started = spawn(opts);
  if (!started) return util::Error{started.error()};
  auto& proc = static_cast<LinuxProcess&>(**started);
  proc.closeIn();
  RunResult res;
  const bool forever = timeout.count() < 0;
  const auto deadline = Clock::now() + (forever ? milliseconds(0) : timeout);
  // After the child has exited, output still held open by a grandchild is waited for only briefly.
  const milliseconds kDrainAfterExit(250);
  std::optional<Clock::time_point> exitedAt;
  int fds[2] = {proc.outFd(), proc.errFd()};
  std::string* sinks[2] = {&res.out, &res.err};
  std::vector<char> buf(64 * 1024);
  while (fds[0] >= 0 || fds[1] >= 0) {
    auto now = Clock::now();
    if (!forever && now >= deadline) {
      res.timedOut = true;
      break;
    }
    if (!exitedAt && proc.exitFd() < 0 && proc.wait(milliseconds(0))) exitedAt = now;
    if (exitedAt && now - *exitedAt >= kDrainAfterExit) break;
    pollfd p[3];
    int idx[3];
    int n = 0;
    for (int i = 0; i < 2; ++i) {
      if (fds[i] >= 0) p[n] = {fds[i], POLLIN, 0}, idx[n++] = i;
    }
    if (!exitedAt && proc.exitFd() >= 0) p[n] = {proc.exitFd(), POLLIN, 0}, idx[n++] = 2;
    long long ms = 50;
    if (proc.exitFd() >= 0 && !exitedAt) ms = -1;
    if (!forever) {
      long long left = std::chrono::duration_cast<milliseconds>(deadline - now).count() + 1;
      ms = ms < 0 ? left : std::min(ms, left);
    }
    if (exitedAt) {
      long long left =
          std::chrono::duration_cast<milliseconds>(*exitedAt + kDrainAfterExit - now).count() + 1;
      ms = ms < 0 ? left : std::min(ms, left);
    }
    int r = ::poll(p, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(ms, 1 << 30)));
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      proc.killTree(milliseconds(200));
      return util::fail("poll: " + errnoText(e));
    }
    for (int k = 0; k < n; ++k) {
      if (p[k].revents == 0) continue;
      if (idx[k] == 2) {
        exitedAt = Clock::now();
        continue;
      }
      long got = ::read(fds[idx[k]], buf.data(), buf.size());
      if (got > 0) {
        std::string& sink = *sinks[idx[k]];
        size_t room = maxBytesPerStream - std::min(maxBytesPerStream, sink.size());
        size_t keep = std::min(room, static_cast<size_t>(got));
        sink.append(buf.data(), keep);
        if (keep < static_cast<size_t>(got)) res.truncated = true;
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        fds[idx[k]] = -1;  // end of stream; the descriptor is closed with the process
      }
    }
  }
  if (res.timedOut) {
    proc.killTree(milliseconds(200));
  }
  std::optional<ExitStatus> st = proc.wait(res.timedOut || forever ? milliseconds(-1)
                                                                   : std::max(milliseconds(0),
                                                                              std::chrono::duration_cast<milliseconds>(
                                                                                  deadline - Clock::now())));
  if (!st) {
    // Its output ended but the child did not: it ran out of time.
    res.timedOut = true;
    proc.killTree(milliseconds(200));
    st = proc.wait(milliseconds(-1));
  }
  res.status = st.value_or(ExitStatus{});
  return res;
}

}  // namespace platform

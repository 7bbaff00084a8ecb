// Windows child processes: CreateProcessW with a command line quoted from the argv vector (never a
// shell string), only the child's three standard handles inherited (an explicit handle list), the
// merged environment, and each child in a job object of its own, so killTree ends everything it
// started even after it has exited itself. A job belongs to one Process and is never handed to
// another; the process handle is held until the Process goes, so its id is never reused under us.
// Pipes are overlapped named pipes: blocking reads for the stream readers, and one wait over both
// streams and the exit for runCapture.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/win32/command_line.h"
#include "platform/win32/env.h"
#include "util/format.h"
#include "util/win32/wide.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The exit code given to processes that killTree ends; reported as ended by a kill (signal 9).
constexpr UINT kKilledCode = 0xC000013A;  // STATUS_CONTROL_C_EXIT, what a closed console gives
constexpr int kKillSignal = 9;

std::string sysError(const std::string& op, DWORD err) { return op + ": " + util::win::errorText(err); }

void closeHandle(HANDLE& h) {
  if (h != nullptr && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  h = nullptr;
}

// Jobs of every child that may still run, so a confirmed quit can end them all.
struct JobRegistry {
  std::mutex mu;
  std::vector<HANDLE> jobs;  // duplicates owned by the registry
};

JobRegistry& jobRegistry() {
  static JobRegistry* r = new JobRegistry;  // never destroyed: children may outlive static teardown
  return *r;
}

bool jobActive(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
  if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) return false;
  return info.ActiveProcesses > 0;
}

// Drops the registry's jobs that have nothing running any more.
void pruneJobsLocked(JobRegistry& r) {
  auto gone = std::remove_if(r.jobs.begin(), r.jobs.end(), [](HANDLE j) {
    if (jobActive(j)) return false;
    ::CloseHandle(j);
    return true;
  });
  r.jobs.erase(gone, r.jobs.end());
}

void rememberJob(HANDLE job) {
  HANDLE dup = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), job, ::GetCurrentProcess(), &dup, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return;
  }
  auto& r = jobRegistry();
  std::lock_guard lock(r.mu);
  pruneJobsLocked(r);
  r.jobs.push_back(dup);
}

// Waits until nothing runs in the job, at most until `deadline`.
void waitJobEmpty(HANDLE job, Clock::time_point deadline) {
  while (jobActive(job) && Clock::now() < deadline) ::Sleep(5);
}

// One end of a pipe for the child (inheritable) and one for us (overlapped).
struct PipePair {
  HANDLE ours = nullptr, theirs = nullptr;
};

DWORD makePipe(bool childReads, PipePair& p) {
  static std::atomic<unsigned> counter{0};
  const std::wstring name = L"\\\\.\\pipe\\corvo-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter.fetch_add(1)) + L"-" + std::to_wstring(::GetTickCount64());
  const DWORD dir = childReads ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND;
  p.ours = ::CreateNamedPipeW(name.c_str(), dir | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                              PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                              64 * 1024, 64 * 1024, 0, nullptr);
  if (p.ours == INVALID_HANDLE_VALUE) {
    p.ours = nullptr;
    return ::GetLastError();
  }
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  p.theirs = ::CreateFileW(name.c_str(), childReads ? GENERIC_READ : GENERIC_WRITE, 0, &sa, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (p.theirs == INVALID_HANDLE_VALUE) {
    DWORD e = ::GetLastError();
    p.theirs = nullptr;
    closeHandle(p.ours);
    return e;
  }
  return 0;
}

HANDLE inheritableNul(bool forReading) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE h = ::CreateFileW(L"NUL", forReading ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &sa, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

HANDLE inheritableStd(DWORD which, bool forReading) {
  HANDLE src = ::GetStdHandle(which);
  HANDLE dup = nullptr;
  if (src == nullptr || src == INVALID_HANDLE_VALUE ||
      !::DuplicateHandle(::GetCurrentProcess(), src, ::GetCurrentProcess(), &dup, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    return inheritableNul(forReading);
  }
  return dup;
}

// Reads from an overlapped handle, waiting for the data: the count, 0 at the end, -1 on error.
long blockingRead(HANDLE h, HANDLE event, void* buf, size_t n) {
  if (h == nullptr) return -1;
  OVERLAPPED ov{};
  ov.hEvent = event;
  DWORD got = 0;
  DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
  if (!::ReadFile(h, buf, chunk, nullptr, &ov)) {
    DWORD e = ::GetLastError();
    if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return 0;
    if (e != ERROR_IO_PENDING) return -1;
  }
  if (!::GetOverlappedResult(h, &ov, &got, TRUE)) {
    DWORD e = ::GetLastError();
    if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return 0;
    return -1;
  }
  return static_cast<long>(got);
}

class WinProcess final : public Process {
 public:
  WinProcess(HANDLE process, DWORD pid, HANDLE job, HANDLE in, HANDLE out, HANDLE err)
      : process_(process), pid_(pid), job_(job), in_(in), out_(out), err_(err) {
    for (HANDLE& e : events_) e = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ~WinProcess() override {
    closeIn();
    closeHandle(out_);
    closeHandle(err_);
    for (HANDLE& e : events_) closeHandle(e);
    closeHandle(job_);
    closeHandle(process_);
  }

  int pid() const override { return static_cast<int>(pid_); }

  long write(const void* data, size_t n) override {
    std::lock_guard lock(inMu_);
    if (in_ == nullptr) return -1;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n) {
      OVERLAPPED ov{};
      ov.hEvent = events_[2];
      DWORD put = 0;
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
      if (!::WriteFile(in_, p + done, chunk, nullptr, &ov) && ::GetLastError() != ERROR_IO_PENDING) return -1;
      if (!::GetOverlappedResult(in_, &ov, &put, TRUE) || put == 0) return -1;
      done += put;
    }
    return static_cast<long>(n);
  }

  long readOut(void* buf, size_t n) override { return blockingRead(out_, events_[0], buf, n); }
  long readErr(void* buf, size_t n) override { return blockingRead(err_, events_[1], buf, n); }

  void closeIn() override {
    std::lock_guard lock(inMu_);
    closeHandle(in_);
  }

  std::optional<ExitStatus> wait(milliseconds timeout) override {
    DWORD ms = timeout.count() < 0 ? INFINITE : static_cast<DWORD>(std::min<long long>(timeout.count(), 0x7FFFFFFF));
    if (::WaitForSingleObject(process_, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    ExitStatus st;
    if (killed_.load() && code == kKilledCode) {
      st.signal = kKillSignal;
    } else {
      st.code = static_cast<int>(code);
    }
    return st;
  }

  void killTree(milliseconds grace) override {
    // Console programs have no polite stop that reaches a hidden console, so the tree is ended at
    // once; the grace bounds the wait for the last of it to go.
    killed_ = true;
    const auto deadline = Clock::now() + grace;
    if (job_ != nullptr) {
      ::TerminateJobObject(job_, kKilledCode);
      waitJobEmpty(job_, deadline);
    } else if (::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_, kKilledCode);
    }
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    ::WaitForSingleObject(process_, static_cast<DWORD>(std::max<long long>(left.count(), 0)));
  }

  // The job holds the whole tree, including children that outlived their parent: ending it needs no
  // wait.
  void killTreeNow() override {
    killed_ = true;
    if (job_ != nullptr) {
      ::TerminateJobObject(job_, kKilledCode);
    } else if (::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_, kKilledCode);
    }
  }

  // Pipes are Windows handles here, not descriptors.
  int outFd() const override { return -1; }
  int errFd() const override { return -1; }

  HANDLE processHandle() const { return process_; }
  HANDLE outHandle() const { return out_; }
  HANDLE errHandle() const { return err_; }

 private:
  HANDLE process_;
  DWORD pid_;
  HANDLE job_;
  std::mutex inMu_;
  HANDLE in_, out_, err_;
  HANDLE events_[3] = {nullptr, nullptr, nullptr};  // out, err, in
  std::atomic<bool> killed_{false};
};

bool isFile(const std::string& p) {
  DWORD a = ::GetFileAttributesW(util::win::longPath(p).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> pathExtensions() {
  std::string exts = win::getEnv("PATHEXT").value_or("");
  if (exts.empty()) exts = ".COM;.EXE;.BAT;.CMD";
  std::vector<std::string> out;
  size_t i = 0;
  while (i <= exts.size()) {
    size_t j = exts.find(';', i);
    if (j == std::string::npos) j = exts.size();
    std::string e = exts.substr(i, j - i);
    if (e.size() > 1 && e[0] == '.') out.push_back(e);
    i = j + 1;
  }
  return out;
}

bool hasListedExtension(const std::string& name, const std::vector<std::string>& exts) {
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || name.find_first_of("/\\", dot) != std::string::npos) return false;
  std::string ext = name.substr(dot);
  return std::any_of(exts.begin(), exts.end(), [&](const std::string& e) { return samePath(e, ext); });
}

// `base` as it is when its extension is one PATHEXT lists, else `base` with each listed extension.
std::string withExtension(const std::string& base, const std::vector<std::string>& exts) {
  if (hasListedExtension(base, exts)) return isFile(base) ? base : std::string();
  for (const std::string& e : exts) {
    if (isFile(base + e)) return base + e;
  }
  return {};
}

bool namesPath(const std::string& name) {
  return name.find_first_of("/\\") != std::string::npos || (name.size() >= 2 && name[1] == ':');
}

}  // namespace

void ignoreSigpipe() {}  // Windows has no SIGPIPE: a write to a closed pipe fails with an error

std::string findExecutable(const std::string& name) {
  if (name.empty()) return {};
  const std::vector<std::string> exts = pathExtensions();
  if (namesPath(name)) return withExtension(absolutePath(name), exts);
  std::string path = win::getEnv("PATH").value_or("");
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find(';', i);
    if (j == std::string::npos) j = path.size();
    std::string dir = path.substr(i, j - i);
    i = j + 1;
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    // Empty and relative entries name the working folder or a place under it: never searched.
    if (!isAbsolutePath(dir)) continue;
    std::string found = withExtension(joinPath(dir, name), exts);
    if (!found.empty()) return found;
  }
  return {};
}

util::Result<std::unique_ptr<Process>> spawn(const ProcessOptions& opts) {
  if (opts.argv.empty() || opts.argv[0].empty()) return util::fail("exec: no command");
  const std::string& name = opts.argv[0];
  std::string exe;
  if (namesPath(name)) {
    // A relative path is taken from the child's working folder, where it will run.
    std::string abs = isAbsolutePath(name) || opts.cwd.empty() ? absolutePath(name) : joinPath(absolutePath(opts.cwd), name);
    exe = withExtension(abs, pathExtensions());
    if (exe.empty()) return util::fail("exec " + abs + ": " + util::win::errorText(ERROR_FILE_NOT_FOUND));
  } else {
    exe = findExecutable(name);
    if (exe.empty()) return util::fail(util::format("exec: %q: executable file not found in %%PATH%%", name));
  }
  auto cl = win::commandLineFor(exe, opts.argv);
  if (!cl) return util::fail(cl.error());
  std::wstring cwd;
  if (!opts.cwd.empty()) {
    std::string abs = absolutePath(opts.cwd);
    DWORD a = ::GetFileAttributesW(util::win::longPath(abs).c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
      return util::fail("chdir " + opts.cwd + ": " +
                        util::win::errorText(a == INVALID_FILE_ATTRIBUTES ? ::GetLastError() : ERROR_DIRECTORY));
    }
    cwd = util::win::widen(abs);
  }
  std::wstring env = win::environmentBlock(opts.env);

  // The three standard handles of the child; ours are the other ends of the pipes.
  PipePair pin, pout, perr;
  HANDLE childStd[3] = {nullptr, nullptr, nullptr};
  auto cleanup = [&] {
    for (PipePair* p : {&pin, &pout, &perr}) {
      closeHandle(p->ours);
      closeHandle(p->theirs);
    }
    if (childStd[2] == childStd[1]) childStd[2] = nullptr;
    for (HANDLE& h : childStd) {
      if (h != pin.theirs && h != pout.theirs && h != perr.theirs) closeHandle(h);
    }
  };
  const Stdio modes[3] = {opts.in, opts.out, opts.err};
  PipePair* pairs[3] = {&pin, &pout, &perr};
  const DWORD stdIds[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int k = 0; k < 3; ++k) {
    const bool reads = k == 0;
    if (modes[k] == Stdio::Pipe) {
      if (DWORD e = makePipe(reads, *pairs[k])) {
        cleanup();
        return util::fail(sysError("pipe", e));
      }
      childStd[k] = pairs[k]->theirs;
      pairs[k]->theirs = nullptr;
    } else if (modes[k] == Stdio::SameAsOut && k == 2) {
      // Standard error is written into standard output's handle; it is closed once, as that one.
      childStd[k] = childStd[1];
    } else if (modes[k] == Stdio::Null) {
      childStd[k] = inheritableNul(reads);
    } else {
      childStd[k] = inheritableStd(stdIds[k], reads);
    }
  }

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = childStd[0];
  si.StartupInfo.hStdOutput = childStd[1];
  si.StartupInfo.hStdError = childStd[2];
  // Only these handles reach the child (the Windows form of close-on-exec for everything else).
  std::vector<HANDLE> inherit;
  for (HANDLE h : childStd) {
    if (h != nullptr && std::find(inherit.begin(), inherit.end(), h) == inherit.end()) inherit.push_back(h);
  }
  SIZE_T attrSize = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attrSize);
  std::vector<char> attrBuf(attrSize);
  auto* attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attrBuf.data());
  DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED;
  if (!inherit.empty() && ::InitializeProcThreadAttributeList(attrs, 1, 0, &attrSize)) {
    if (::UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherit.data(),
                                    inherit.size() * sizeof(HANDLE), nullptr, nullptr)) {
      si.lpAttributeList = attrs;
      flags |= EXTENDED_STARTUPINFO_PRESENT;
    } else {
      ::DeleteProcThreadAttributeList(attrs);
    }
  }
  if (opts.hideWindow) flags |= CREATE_NO_WINDOW;

  std::wstring line = cl->line;  // CreateProcessW may write into it
  PROCESS_INFORMATION pi{};
  BOOL ok = ::CreateProcessW(cl->application.c_str(), line.data(), nullptr, nullptr, TRUE, flags, env.data(),
                             cwd.empty() ? nullptr : cwd.c_str(), &si.StartupInfo, &pi);
  DWORD createErr = ok ? 0 : ::GetLastError();
  if (si.lpAttributeList != nullptr) ::DeleteProcThreadAttributeList(attrs);
  if (childStd[2] == childStd[1]) childStd[2] = nullptr;
  for (HANDLE& h : childStd) closeHandle(h);
  if (!ok) {
    cleanup();
    return util::fail("exec " + exe + ": " + util::win::errorText(createErr));
  }
  // The job is made before the child runs its first instruction, so nothing it starts escapes it.
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr && !::AssignProcessToJobObject(job, pi.hProcess)) closeHandle(job);
  if (job != nullptr) rememberJob(job);
  ::ResumeThread(pi.hThread);
  ::CloseHandle(pi.hThread);
  auto proc = std::make_unique<WinProcess>(pi.hProcess, pi.dwProcessId, job, pin.ours, pout.ours, perr.ours);
  return std::unique_ptr<Process>(std::move(proc));
}

util::Result<RunResult> runCapture(const ProcessOptions& opts, milliseconds timeout) {
  return runCapture(opts, timeout, SIZE_MAX);
}

util::Result<RunResult> runCapture(const ProcessOptions& opts, milliseconds timeout, size_t maxBytesPerStream) {
  auto started = spawn(opts);
  if (!started) return util::Error{started.error()};
  auto& proc = static_cast<WinProcess&>(**started);
  proc.closeIn();
  RunResult res;
  const bool forever = timeout.count() < 0;
  const auto deadline = Clock::now() + (forever ? milliseconds(0) : timeout);
  // After the child has exited, output still held open by a grandchild is waited for only briefly.
  const milliseconds kDrainAfterExit(250);
  std::optional<Clock::time_point> exitedAt;

  struct Stream {
    HANDLE h;
    std::string* sink;
    OVERLAPPED ov{};
    std::vector<char> buf = std::vector<char>(64 * 1024);
    bool pending = false;
  };
  Stream streams[2] = {{proc.outHandle(), &res.out}, {proc.errHandle(), &res.err}};
  for (Stream& s : streams) s.ov.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto keep = [&](Stream& s, DWORD got) {
    size_t room = maxBytesPerStream - std::min(maxBytesPerStream, s.sink->size());
    size_t take = std::min<size_t>(room, got);
    s.sink->append(s.buf.data(), take);
    if (take < got) res.truncated = true;
  };
  // Starts reads until one is pending; a stream at its end is dropped.
  auto issue = [&](Stream& s) {
    while (s.h != nullptr && !s.pending) {
      ::ResetEvent(s.ov.hEvent);
      DWORD got = 0;
      if (::ReadFile(s.h, s.buf.data(), static_cast<DWORD>(s.buf.size()), &got, &s.ov)) {
        if (got == 0) s.h = nullptr;
        else keep(s, got);
        continue;
      }
      if (::GetLastError() == ERROR_IO_PENDING) {
        s.pending = true;
      } else {
        s.h = nullptr;
      }
    }
  };
  for (Stream& s : streams) issue(s);
  while (streams[0].h != nullptr || streams[1].h != nullptr) {
    auto now = Clock::now();
    if (!forever && now >= deadline) {
      res.timedOut = true;
      break;
    }
    if (exitedAt && now - *exitedAt >= kDrainAfterExit) break;
    HANDLE waits[3];
    int which[3];
    DWORD n = 0;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].h != nullptr) waits[n] = streams[i].ov.hEvent, which[n++] = i;
    }
    if (!exitedAt) waits[n] = proc.processHandle(), which[n++] = 2;
    long long ms = forever ? -1 : std::chrono::duration_cast<milliseconds>(deadline - now).count() + 1;
    if (exitedAt) {
      long long left = std::chrono::duration_cast<milliseconds>(*exitedAt + kDrainAfterExit - now).count() + 1;
      ms = ms < 0 ? left : std::min(ms, left);
    }
    DWORD r = ::WaitForMultipleObjects(n, waits, FALSE, ms < 0 ? INFINITE : static_cast<DWORD>(std::min<long long>(ms, 0x7FFFFFFF)));
    if (r == WAIT_TIMEOUT) continue;
    if (r >= WAIT_OBJECT_0 + n) {
      DWORD e = ::GetLastError();
      proc.killTree(milliseconds(200));
      for (Stream& s : streams) {
        if (s.pending) {
          ::CancelIoEx(s.h, &s.ov);
          DWORD got = 0;
          ::GetOverlappedResult(s.h, &s.ov, &got, TRUE);
        }
        ::CloseHandle(s.ov.hEvent);
      }
      return util::fail(sysError("wait", e));
    }
    int idx = which[r - WAIT_OBJECT_0];
    if (idx == 2) {
      exitedAt = Clock::now();
      continue;
    }
    Stream& s = streams[idx];
    DWORD got = 0;
    s.pending = false;
    if (::GetOverlappedResult(s.h, &s.ov, &got, FALSE) && got > 0) {
      keep(s, got);
      issue(s);
    } else {
      s.h = nullptr;  // end of stream (or a broken pipe); the handle is closed with the process
    }
  }
  for (Stream& s : streams) {
    if (s.pending && s.h != nullptr) {
      ::CancelIoEx(s.h, &s.ov);
      DWORD got = 0;
      ::GetOverlappedResult(s.h, &s.ov, &got, TRUE);
    }
    ::CloseHandle(s.ov.hEvent);
  }
  if (res.timedOut) proc.killTree(milliseconds(200));
  std::optional<ExitStatus> st = proc.wait(
      res.timedOut || forever ? milliseconds(-1)
                              : std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(deadline - Clock::now())));
  if (!st) {
    // Its output ended but the child did not: it ran out of time.
    res.timedOut = true;
    proc.killTree(milliseconds(200));
    st = proc.wait(milliseconds(-1));
  }
  res.status = st.value_or(ExitStatus{});
  return res;
}

void endAllChildren(milliseconds grace) {
  auto& r = jobRegistry();
  std::vector<HANDLE> jobs;
  {
    std::lock_guard lock(r.mu);
    jobs.swap(r.jobs);
  }
  for (HANDLE j : jobs) ::TerminateJobObject(j, kKilledCode);
  const auto deadline = Clock::now() + grace;
  for (HANDLE j : jobs) {
    waitJobEmpty(j, deadline);
    ::CloseHandle(j);
  }
}

}  // namespace platform

// Child processes: argv vectors only (never a shell string), optional working folder, environment
// entries merged over the inherited one (later entries win), each standard stream a pipe, /dev/null
// or inherited, every descriptor close-on-exec, the child in its own process group (so killTree ends
// grandchildren too), SIGPIPE reset to default in the child. Any thread may use a Process; one
// Process object is not shared between threads without the caller's own locking.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

namespace platform {

// SameAsOut (standard error only): the child's standard error is its standard output's pipe, so the
// two streams arrive in one pipe in the order their writes reach it (readOut reads both).
enum class Stdio { Pipe, Null, Inherit, SameAsOut };

struct ProcessOptions {
  std::vector<std::string> argv;  // argv[0] is an absolute path or a name looked up by findExecutable
  std::string cwd;                // empty: the IDE's own working folder
  std::vector<std::string> env;   // "NAME=value" entries merged over the inherited environment
  Stdio in = Stdio::Pipe, out = Stdio::Pipe, err = Stdio::Pipe;
  bool hideWindow = true;         // Windows: no console window; ignored on Linux
};

struct ExitStatus {
  int code = -1;    // exit code, or -1 when ended by a signal
  int signal = 0;   // the signal that ended it, 0 when it exited
  bool ok() const { return signal == 0 && code == 0; }
};

class Process {
 public:
  virtual ~Process() = default;
  virtual int pid() const = 0;
  // Blocking I/O on the pipes. read returns 0 at end of stream, -1 on error.
  virtual long write(const void* data, size_t n) = 0;  // writes all of it or fails (-1)
  virtual long readOut(void* buf, size_t n) = 0;
  virtual long readErr(void* buf, size_t n) = 0;
  virtual void closeIn() = 0;
  // Waits up to `timeout` for the exit; nullopt when still running. A negative timeout waits forever.
  virtual std::optional<ExitStatus> wait(std::chrono::milliseconds timeout) = 0;
  // Ends the child and everything it started (its process group): SIGTERM, then SIGKILL after `grace`.
  virtual void killTree(std::chrono::milliseconds grace = std::chrono::milliseconds(500)) = 0;
  // Ends the child and everything it started at once, without waiting: SIGKILL to its process group
  // and to descendants that left the group (setsid), found through the parent chain in /proc while
  // the child has not been reaped. Once the child has been reaped and its group seen empty, nothing is
  // signalled (the numbers may belong to someone else by then).
  virtual void killTreeNow() = 0;
  // Native descriptors of the pipes (-1 when not a pipe), for poll-based readers.
  virtual int outFd() const = 0;
  virtual int errFd() const = 0;
};

// Starts a child. Errors keep the system's words ("exec /x/y: No such file or directory").
util::Result<std::unique_ptr<Process>> spawn(const ProcessOptions& opts);

// Looks `name` up: a name containing a path separator is taken as a path (made absolute against the
// working folder) and must be an executable regular file; a bare name is searched in the absolute
// entries of PATH only (never the current folder, never relative entries). Empty when not found.
std::string findExecutable(const std::string& name);

// Runs a command to completion and collects its output (for short tools like git or gsettings).
struct RunResult {
  ExitStatus status;
  std::string out, err;
  bool timedOut = false;
  bool truncated = false;  // output beyond the cap was read and dropped
};
util::Result<RunResult> runCapture(const ProcessOptions& opts, std::chrono::milliseconds timeout);
// The same, keeping at most `maxBytesPerStream` bytes of each stream: the rest is still read, so the
// child never blocks on a full pipe, but dropped.
util::Result<RunResult> runCapture(const ProcessOptions& opts, std::chrono::milliseconds timeout,
                                   size_t maxBytesPerStream);

// Ends every process tree started through spawn that may still run, including grandchildren that
// outlived their parent in the child's group: SIGTERM, then SIGKILL after `grace`. For a confirmed
// quit; any thread.
void endAllChildren(std::chrono::milliseconds grace = std::chrono::milliseconds(300));

// Ignores SIGPIPE in the IDE process so a child that dies early never ends it. Called once at start.
void ignoreSigpipe();

// The IDE's own process id (sent to language servers so they can watch their parent).
int currentProcessId();

}  // namespace platform

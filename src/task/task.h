// A task: one external program the IDE starts for the user (a build, a run, a test run, go mod tidy,
// an installer), its standard output and standard error joined into one ordered stream of lines, its
// exit code, and a stop that ends it with everything it started. Two workers per task: the reader
// fills `Lines`, the waiter reaps the process. Consumers read `Lines` on their own workers; Stop is
// called from the UI thread and never blocks it. Knows nothing of what the lines mean.
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "task/line_queue.h"
#include "util/result.h"

namespace task {

inline constexpr size_t kQueueLines = 2048;
inline constexpr size_t kQueueBytes = 8u << 20;
// A longer line keeps its first kMaxLine bytes; the rest up to the line feed is skipped.
inline constexpr size_t kMaxLine = 4u << 20;

// Whether Stop returns at once (the UI thread) or after the kill has been sent (shutting down).
enum class StopMode { Async, Wait };

class Task : public std::enable_shared_from_this<Task> {
 public:
  // Starts `name` (a bare name is looked up on PATH) with `args` in `dir`; `env` entries
  // ("KEY=VALUE") are merged over the IDE's environment (mergeEnv), empty inherits it unchanged.
  // Standard input is /dev/null. On failure nothing runs and the launcher's error is returned.
  static util::Result<std::shared_ptr<Task>> StartWith(const std::string& dir, const std::vector<std::string>& env,
                                                       const std::string& name, const std::vector<std::string>& args);
  static util::Result<std::shared_ptr<Task>> Start(const std::string& dir, const std::string& name,
                                                   const std::vector<std::string>& args);
  ~Task();

  const std::string Name;
  // Closed once the output has ended and the exit status is known.
  LineQueue Lines{kQueueLines, kQueueBytes};

  // Ends the process and every process it started; safe more than once and after the end.
  void Stop(StopMode mode = StopMode::Async);
  bool Stopped() const;
  // Blocks until the process has exited and been reaped.
  void Wait();
  bool Done() const;
  // The exit code, -1 while unknown or when a signal ended the process.
  int ExitCode() const;
  int Pid() const;

  explicit Task(std::string name, std::unique_ptr<platform::Process> proc);

 private:
  void read();
  void waitExit();
  void startWorkers();

  std::shared_ptr<platform::Process> proc_;
  mutable std::mutex mu_;
  std::condition_variable doneCv_;
  bool stopped_ = false;
  bool done_ = false;
  std::optional<platform::ExitStatus> status_;
};

// The child's environment: every entry of `base` whose name is not set by `extra`, in order, then
// every entry of `extra` as given. Names compare exactly (Linux names are case-sensitive, so
// `path=` leaves `PATH` alone). An empty `extra` returns `base` unchanged.
std::vector<std::string> mergeEnv(const std::vector<std::string>& base, const std::vector<std::string>& extra);

// The IDE's own environment as "KEY=VALUE" entries.
std::vector<std::string> currentEnv();

}  // namespace task

// The task runner (see task.h).
#include "task/task.h"

#include <thread>
#include <unordered_set>

#include "util/guarded.h"
#include "util/log.h"

extern char** environ;

namespace task {

std::vector<std::string> currentEnv() {
  std::vector<std::string> env;
  // A null environ yields an empty list rather than a crash.
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

std::vector<std::string> mergeEnv(const std::vector<std::string>& base, const std::vector<std::string>& extra) {
  if (extra.empty()) return base;
  std::unordered_set<std::string> names;
  for (const std::string& e : extra) {
    size_t eq = e.find('=');
    // An entry with no '=' or an empty name removes nothing from base, but it is still appended
    // below with the rest of extra.
    if (eq != std::string::npos && eq > 0) names.insert(e.substr(0, eq));
  }
  std::vector<std::string> out;
  for (const std::string& e : base) {
    size_t eq = e.find('=');
    // Example: base {PATH=/bin, HOME=/h} and extra {PATH=/x} give {HOME=/h, PATH=/x}. Base entries
    // without '=' are always kept.
    if (eq != std::string::npos && names.count(e.substr(0, eq))) continue;
    out.push_back(e);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

Task::Task(std::string name, std::unique_ptr<platform::Process> proc) : Name(std::move(name)), proc_(std::move(proc)) {}

Task::~Task() = default;

util::Result<std::shared_ptr<Task>> Task::Start(const std::string& dir, const std::string& name,
                                                const std::vector<std::string>& args) {
  return StartWith(dir, {}, name, args);
}

util::Result<std::shared_ptr<Task>> Task::StartWith(const std::string& dir, const std::vector<std::string>& env,
                                                    const std::string& name, const std::vector<std::string>& args) {
  platform::ProcessOptions o;
  o.argv.push_back(name);
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.cwd = dir;
  // The platform layer merges over the inherited environment; the merged list keeps the same order.
  if (!env.empty()) o.env = mergeEnv(currentEnv(), env);
  o.in = platform::Stdio::Null;
  o.out = platform::Stdio::Pipe;
  // Standard error goes into the same pipe as standard output, so both arrive in the order the
  // child wrote them.
  o.err = platform::Stdio::SameAsOut;
  auto p = platform::spawn(o);
  if (!p) return util::Error{p.error()};
  auto t = std::make_shared<Task>(name, std::move(*p));
  t->startWorkers();
  return t;
}

void Task::startWorkers() {
  // shared_from_this needs the Task already owned by a shared_ptr, which is why StartWith makes it
  // with make_shared first. Each worker holds its own reference, so the Task lives until both have
  // finished.
  auto self = shared_from_this();
  try {
    std::thread([self] { util::runGuarded("task reader", [&] { self->read(); }); }).detach();
    std::thread([self] { util::runGuarded("task waiter", [&] { self->waitExit(); }); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: end the child so that nothing is left running unseen.
    proc_->killTreeNow();
    Lines.close();
  }
}

void Task::read() {
  std::string buf(64 * 1024, '\0');
  std::string line;
  bool skipping = false;  // past kMaxLine of the current line: drop bytes until its line feed
  bool open = true;
  // Strips a trailing '\r' so CRLF output yields the same lines as LF output.
  auto deliver = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    open = Lines.push(std::move(line)) && open;
    line.clear();
  };
  for (;;) {
    long n = proc_->readOut(buf.data(), buf.size());
    if (n <= 0) break;
    std::string_view chunk(buf.data(), static_cast<size_t>(n));
    while (!chunk.empty()) {
      size_t lf = chunk.find('\n');
      std::string_view part = chunk.substr(0, lf);
      if (!skipping) {
        // line never exceeds kMaxLine, so room cannot underflow. Example: with line already at
        // kMaxLine, room is 0, nothing is appended, and any further bytes turn skipping on.
        size_t room = kMaxLine - line.size();
        line.append(part.substr(0, room));
        if (part.size() > room) skipping = true;
      }
      // No line feed in the rest of the chunk: the line continues in the next read.
      if (lf == std::string_view::npos) break;
      // A line feed ends a truncated line as well as a normal one, so skipping stops here.
      skipping = false;
      deliver();
      chunk.remove_prefix(lf + 1);
    }
  }
  // A last line without a final line feed is still delivered.
  if (!line.empty()) deliver();
  (void)open;
  // The exit status is known before the stream is declared over, so a consumer that sees the end
  // can read the exit code at once.
  Wait();
  Lines.close();
}

void Task::waitExit() {
  std::optional<platform::ExitStatus> st = proc_->wait(std::chrono::milliseconds(-1));
  // Status and done_ are set together under mu_, so Wait, Done and ExitCode never see one without
  // the other.
  std::lock_guard lock(mu_);
  status_ = st;
  done_ = true;
  doneCv_.notify_all();
}

void Task::Stop(StopMode mode) {
  {
    std::lock_guard lock(mu_);
    stopped_ = true;
  }
  // The detached thread keeps its own reference, so the process object outlives a Task destroyed
  // before the kill runs.
  auto proc = proc_;
  if (mode == StopMode::Wait) {
    proc->killTreeNow();
    return;
  }
  try {
    std::thread([proc] { util::runGuarded("task stop", [&] { proc->killTreeNow(); }); }).detach();
  } catch (const std::system_error&) {
    proc->killTreeNow();
  }
}

bool Task::Stopped() const {
  std::lock_guard lock(mu_);
  return stopped_;
}

void Task::Wait() {
  std::unique_lock lock(mu_);
  doneCv_.wait(lock, [&] { return done_; });
}

bool Task::Done() const {
  std::lock_guard lock(mu_);
  return done_;
}

int Task::ExitCode() const {
  std::lock_guard lock(mu_);
  // No status means -1.
  if (!status_) return -1;
  return status_->code;
}

int Task::Pid() const { return proc_->pid(); }

}  // namespace task

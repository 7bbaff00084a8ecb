// Linux implementation of platform/watch.h: one inotify descriptor and one worker thread serve every
// watch of a FileWatcher. Each watched file is followed through a kernel watch on its folder (shared
// by the files of that folder and reference-counted), events are matched by name, and each file's
// burst of events is reported once after the debounce. The worker and the descriptors exist only
// while at least one watch does. A folder that disappears is looked for again every second.
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/watch.h"
#include "util/guarded.h"
#include "util/log.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kFolderMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                 IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                 IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
constexpr auto kRetryFolder = std::chrono::milliseconds(1000);

class InotifyHub final : public WatchHub {
 public:
  ~InotifyHub() override { removeAll(); }

  util::Result<uint64_t> add(const std::string& path, WatchCallback onChange,
                             const WatchOptions& opts) override {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (ec) return util::fail("watch " + path + ": " + ec.message());
    abs = abs.lexically_normal();
    if (!abs.has_filename()) return util::fail("watch " + path + ": not a file path");

    Entry e;
    e.folder = abs.parent_path().string();
    e.name = abs.filename().string();
    e.onChange = std::move(onChange);
    e.opts = opts;

    if (onWorker()) {
      std::lock_guard lock(mu_);
      if (stopping_) return util::fail("watch " + path + ": the watcher is stopping");
      return addLocked(std::move(e));
    }
    std::lock_guard life(lifeMu_);
    if (auto started = startLocked(); !started) return util::fail(started.error());
    util::Result<uint64_t> id = util::fail("");
    bool idle = false;
    {
      std::lock_guard lock(mu_);
      id = addLocked(std::move(e));
      idle = entries_.empty();
    }
    if (idle) shutdownLocked();
    return id;
  }

  void remove(uint64_t id) override {
    bool idle = false;
    {
      std::lock_guard lock(mu_);
      auto it = entries_.find(id);
      if (it == entries_.end()) return;
      releaseFolder(it->second.wd);
      entries_.erase(it);
      idle = entries_.empty();
    }
    if (onWorker()) return;  // the worker cannot wait for itself; it stays until the next stop
    std::lock_guard life(lifeMu_);
    { std::lock_guard wait(cbMu_); }  // a callback already under way finishes first
    if (idle) {
      std::lock_guard lock(mu_);
      idle = entries_.empty();
    }
    if (idle) shutdownLocked();
  }

  void removeAll() override {
    {
      std::lock_guard lock(mu_);
      for (auto& [id, e] : entries_) releaseFolder(e.wd);
      entries_.clear();
    }
    if (onWorker()) return;
    std::lock_guard life(lifeMu_);
    shutdownLocked();
  }

  size_t count() const override {
    std::lock_guard lock(mu_);
    return entries_.size();
  }

 private:
  struct Entry {
    std::string folder, name;
    int wd = -1;  // -1: the folder is gone and is looked for again
    WatchCallback onChange;
    WatchOptions opts;
    bool pending = false;
    Clock::time_point first, last;
  };

  bool onWorker() const { return std::this_thread::get_id() == workerId_.load(); }

  // Opens the descriptors and starts the worker when they are not running. Under lifeMu_.
  util::Status startLocked() {
    if (worker_.joinable()) return {};
    int in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (in < 0) return util::fail(std::string("inotify_init1: ") + strerror(errno));
    int ev = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (ev < 0) {
      int err = errno;
      ::close(in);
      return util::fail(std::string("eventfd: ") + strerror(err));
    }
    {
      std::lock_guard lock(mu_);
      inotifyFd_ = in;
      wakeFd_ = ev;
      stopping_ = false;
    }
    worker_ = std::thread([this] {
      util::ensureSignalStack();
      run();
    });
    workerId_ = worker_.get_id();
    return {};
  }

  // Ends the worker and closes the descriptors. Under lifeMu_, never on the worker.
  void shutdownLocked() {
    if (!worker_.joinable()) return;
    {
      std::lock_guard lock(mu_);
      stopping_ = true;
    }
    wake();
    worker_.join();
    workerId_ = std::thread::id();
    std::lock_guard lock(mu_);
    ::close(inotifyFd_);
    ::close(wakeFd_);
    inotifyFd_ = wakeFd_ = -1;
    folders_.clear();
    stopping_ = false;
  }

  void wake() {
    uint64_t one = 1;
    ssize_t n = ::write(wakeFd_, &one, sizeof one);
    (void)n;  // a full counter already means "awake"
  }

  util::Result<uint64_t> addLocked(Entry e) {
    int wd = ::inotify_add_watch(inotifyFd_, e.folder.c_str(), kFolderMask);
    if (wd < 0) return util::fail("watch " + e.folder + ": " + strerror(errno));
    ++folders_[wd];
    e.wd = wd;
    uint64_t id = nextId_++;
    entries_.emplace(id, std::move(e));
    return id;
  }

  // Drops one user of a kernel watch; the last one removes it. Under mu_.
  void releaseFolder(int wd) {
    if (wd < 0) return;
    auto it = folders_.find(wd);
    if (it == folders_.end()) return;
    if (--it->second == 0) {
      ::inotify_rm_watch(inotifyFd_, wd);
      folders_.erase(it);
    }
  }

  static void touch(Entry& e, Clock::time_point now) {
    if (!e.pending) e.first = now;
    e.pending = true;
    e.last = now;
  }

  static Clock::time_point dueAt(const Entry& e) {
    return std::min(e.last + e.opts.debounce, e.first + e.opts.maxDelay);
  }

  // The kernel dropped or moved a folder watch: its files wait for the folder to come back.
  void folderLost(int wd, Clock::time_point now) {
    if (folders_.erase(wd) == 0) return;
    for (auto& [id, e] : entries_) {
      if (e.wd == wd) {
        e.wd = -1;
        touch(e, now);
      }
    }
  }

  void handle(const inotify_event& ev, Clock::time_point now) {
    if (ev.mask & IN_Q_OVERFLOW) {  // events were lost: every file may have changed
      for (auto& [id, e] : entries_) touch(e, now);
      return;
    }
    if (ev.mask & IN_IGNORED) {
      folderLost(ev.wd, now);
      return;
    }
    if (ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
      // A moved folder keeps its kernel watch under its new name; follow the path instead.
      if (folders_.count(ev.wd)) ::inotify_rm_watch(inotifyFd_, ev.wd);
      folderLost(ev.wd, now);
      return;
    }
    std::string_view name = ev.len ? std::string_view(ev.name) : std::string_view();
    for (auto& [id, e] : entries_) {
      if (e.wd == ev.wd && e.name == name) touch(e, now);
    }
  }

  // Tries again to watch the folders that disappeared; a folder that is back counts as a change.
  void retryLostFolders(Clock::time_point now) {
    for (auto& [id, e] : entries_) {
      if (e.wd >= 0) continue;
      int wd = ::inotify_add_watch(inotifyFd_, e.folder.c_str(), kFolderMask);
      if (wd < 0) continue;
      ++folders_[wd];
      e.wd = wd;
      touch(e, now);
    }
  }

  // Milliseconds until the next report or folder retry, or -1 to wait for events only.
  int nextTimeout(Clock::time_point now) {
    std::optional<Clock::time_point> next;
    for (auto& [id, e] : entries_) {
      std::optional<Clock::time_point> t;
      if (e.pending) t = dueAt(e);
      if (e.wd < 0 && (!t || now + kRetryFolder < *t)) t = now + kRetryFolder;
      if (t && (!next || *t < *next)) next = t;
    }
    if (!next) return -1;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return ms < 0 ? 0 : static_cast<int>(std::min<int64_t>(ms, 60000));
  }

  void drainInotify() {
    alignas(inotify_event) char buf[16384];
    for (;;) {
      ssize_t n = ::read(inotifyFd_, buf, sizeof buf);
      if (n <= 0) return;  // EAGAIN: drained
      auto now = Clock::now();
      for (ssize_t off = 0; off < n;) {
        auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
        handle(*ev, now);
        off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
  }

  void run() {
    auto lastRetry = Clock::now();
    for (;;) {
      int timeout;
      int fds[2];
      {
        std::lock_guard lock(mu_);
        if (stopping_) return;
        timeout = nextTimeout(Clock::now());
        fds[0] = inotifyFd_;
        fds[1] = wakeFd_;
      }
      pollfd p[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
      int r = ::poll(p, 2, timeout);
      if (r < 0 && errno != EINTR) {
        util::logLine(std::string("file watcher: poll: ") + strerror(errno));
        return;
      }
      if (p[1].revents & POLLIN) {
        uint64_t v;
        ssize_t n = ::read(fds[1], &v, sizeof v);
        (void)n;
      }

      std::vector<std::pair<uint64_t, WatchCallback>> due;
      {
        std::lock_guard lock(mu_);
        if (stopping_) return;
        if (p[0].revents & POLLIN) drainInotify();
        auto now = Clock::now();
        if (now - lastRetry >= kRetryFolder) {
          retryLostFolders(now);
          lastRetry = now;
        }
        for (auto& [id, e] : entries_) {
          if (e.pending && dueAt(e) <= now) {
            e.pending = false;
            due.emplace_back(id, e.onChange);
          }
        }
      }
      for (auto& [id, fn] : due) deliver(id, fn);
    }
  }

  void deliver(uint64_t id, const WatchCallback& fn) {
    std::lock_guard running(cbMu_);
    {
      std::lock_guard lock(mu_);
      if (stopping_ || !entries_.count(id)) return;  // stopped meanwhile
    }
    if (!fn) return;
    util::runGuarded("file watcher: callback", fn);
  }

  std::mutex lifeMu_;      // start and stop of the worker; never taken on the worker
  mutable std::mutex mu_;  // everything below
  std::mutex cbMu_;        // held while a callback runs, so remove can wait for it
  std::map<uint64_t, Entry> entries_;
  std::map<int, int> folders_;  // kernel watch -> number of entries using it
  int inotifyFd_ = -1, wakeFd_ = -1;
  bool stopping_ = false;
  uint64_t nextId_ = 1;
  std::thread worker_;
  std::atomic<std::thread::id> workerId_{};
};

}  // namespace

std::shared_ptr<WatchHub> makeWatchHub() { return std::make_shared<InotifyHub>(); }

}  // namespace platform

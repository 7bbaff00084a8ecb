// Windows implementation of platform/watch.h: one worker thread and one I/O completion port serve
// every watch of a FileWatcher. Each watched file is followed through ReadDirectoryChangesW on its
// folder (one open folder shared by its files), names are matched without regard to case, and each
// file's burst of changes is reported once after the debounce. The worker exists only while at
// least one watch does. A folder that cannot be opened (gone, or not there yet) is tried again
// every second, and its files are reported changed when it goes.
#include <windows.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "platform/watch.h"
#include "util/log.h"
#include "util/signal_stack.h"
#include "util/win32/wide.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRetryFolder = std::chrono::milliseconds(1000);
constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                          FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;
constexpr ULONG_PTR kWakeKey = 0;

class RdcwHub final : public WatchHub {
 public:
  ~RdcwHub() override {
    {
      std::lock_guard lock(mu_);
      entries_.clear();
    }
    stopWorker();
  }

  util::Result<uint64_t> add(const std::string& path, WatchCallback onChange, const WatchOptions& opts) override {
    const std::string abs = absolutePath(path);
    const std::string name = baseName(abs);
    const std::string folder = parentPath(abs);
    if (name.empty() || name == abs || samePath(folder, abs)) return util::fail("watch " + path + ": not a file path");
    DWORD a = ::GetFileAttributesW(util::win::longPath(folder).c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
      return util::fail("watch " + path + ": " + util::win::errorText(a == INVALID_FILE_ATTRIBUTES ? ::GetLastError()
                                                                                                 : ERROR_DIRECTORY));
    }
    // The worker is started (or kept) and the entry added in one step, so a worker stopping for the
    // last watch never misses a new one. A callback adding a watch runs on the worker itself.
    std::unique_lock<std::mutex> life;
    if (!onWorker()) {
      life = std::unique_lock(lifeMu_);
      if (auto st = ensureWorkerLocked(); !st) return util::fail("watch " + path + ": " + st.error());
    }
    std::lock_guard lock(mu_);
    if (stopping_) return util::fail("watch " + path + ": the watcher is stopping");
    uint64_t id = nextId_++;
    Entry e;
    e.folderKey = pathKey(folder);
    e.folder = folder;
    e.nameKey = pathKey(name);
    e.onChange = std::move(onChange);
    e.opts = opts;
    entries_.emplace(id, std::move(e));
    wake();
    return id;
  }

  void remove(uint64_t id) override {
    {
      std::lock_guard lock(mu_);
      if (entries_.erase(id) == 0) return;
      wake();
    }
    afterRemove();
  }

  void removeAll() override {
    {
      std::lock_guard lock(mu_);
      if (entries_.empty()) return;
      entries_.clear();
      wake();
    }
    afterRemove();
  }

  size_t count() const override {
    std::lock_guard lock(mu_);
    return entries_.size();
  }

 private:
  struct Entry {
    std::string folderKey, folder, nameKey;
    WatchCallback onChange;
    WatchOptions opts;
    std::optional<Clock::time_point> first, last;  // the burst under way
  };
  // An open folder; touched by the worker only.
  struct Folder {
    HANDLE h = INVALID_HANDLE_VALUE;
    OVERLAPPED ov{};
    std::vector<char> buf = std::vector<char>(64 * 1024);
    bool pending = false;
    Clock::time_point retryAt{};
  };

  bool onWorker() const { return worker_.get_id() == std::this_thread::get_id(); }

  void wake() {
    if (port_ != nullptr) ::PostQueuedCompletionStatus(port_, 0, kWakeKey, nullptr);
  }

  // Under lifeMu_.
  util::Status ensureWorkerLocked() {
    std::lock_guard lock(mu_);
    if (worker_.joinable()) return {};
    if (port_ == nullptr) {
      port_ = ::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
      if (port_ == nullptr) return util::fail(util::win::errorText(::GetLastError()));
    }
    stopping_ = false;
    try {
      worker_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
      return util::fail(e.what());
    }
    return {};
  }

  // The worker goes with the last watch; a callback under way on another thread is waited for.
  // Removed from a callback, the last watch leaves the worker idle until the next add or removal
  // from outside, or the hub's end.
  void afterRemove() {
    if (onWorker()) return;  // the callback returns to the worker, which sees what changed
    { std::lock_guard running(cbMu_); }
    bool empty;
    {
      std::lock_guard lock(mu_);
      empty = entries_.empty();
    }
    if (empty) stopWorker();
  }

  void stopWorker() {
    if (onWorker()) return;
    std::lock_guard life(lifeMu_);
    {
      std::lock_guard lock(mu_);
      if (!entries_.empty() || !worker_.joinable()) return;
      stopping_ = true;
      wake();
    }
    worker_.join();
    worker_ = std::thread();
    if (port_ != nullptr) ::CloseHandle(port_);
    port_ = nullptr;
    std::lock_guard lock(mu_);
    stopping_ = false;
  }

  // Worker side -------------------------------------------------------------------------------

  void closeFolder(Folder& f) {
    if (f.h == INVALID_HANDLE_VALUE) return;
    if (f.pending) {
      ::CancelIoEx(f.h, &f.ov);
      DWORD got = 0;
      ::GetOverlappedResult(f.h, &f.ov, &got, TRUE);
      // The cancelled read still posts its completion; it is recognised by the closed handle.
      f.pending = false;
    }
    ::CloseHandle(f.h);
    f.h = INVALID_HANDLE_VALUE;
  }

  bool issue(Folder& f) {
    f.ov = OVERLAPPED{};
    if (!::ReadDirectoryChangesW(f.h, f.buf.data(), static_cast<DWORD>(f.buf.size()), FALSE, kFilter, nullptr,
                                 &f.ov, nullptr)) {
      return false;
    }
    f.pending = true;
    return true;
  }

  // Opens the folders that watches need and closes the ones nothing needs any more.
  void syncFolders(Clock::time_point now) {
    std::map<std::string, std::string> needed;  // key -> path
    {
      std::lock_guard lock(mu_);
      for (auto& [id, e] : entries_) needed.emplace(e.folderKey, e.folder);
    }
    for (auto it = folders_.begin(); it != folders_.end();) {
      if (needed.count(it->first) == 0) {
        closeFolder(*it->second);
        retired_.push_back(std::move(it->second));
        it = folders_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [key, path] : needed) {
      auto& slot = folders_[key];
      if (!slot) slot = std::make_unique<Folder>();
      Folder& f = *slot;
      if (f.h != INVALID_HANDLE_VALUE || now < f.retryAt) continue;
      f.h = ::CreateFileW(util::win::longPath(path).c_str(), FILE_LIST_DIRECTORY,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
      if (f.h == INVALID_HANDLE_VALUE) {
        f.retryAt = now + kRetryFolder;
        continue;
      }
      if (::CreateIoCompletionPort(f.h, port_, reinterpret_cast<ULONG_PTR>(&f), 0) == nullptr || !issue(f)) {
        ::CloseHandle(f.h);
        f.h = INVALID_HANDLE_VALUE;
        f.retryAt = now + kRetryFolder;
      }
    }
  }

  void markFolder(const std::string& key, const std::string* nameKey, Clock::time_point now) {
    std::lock_guard lock(mu_);
    for (auto& [id, e] : entries_) {
      if (e.folderKey != key || (nameKey != nullptr && e.nameKey != *nameKey)) continue;
      if (!e.first) e.first = now;
      e.last = now;
    }
  }

  void onCompletion(Folder* f, DWORD bytes, bool ok, Clock::time_point now) {
    std::string key;
    for (auto& [k, slot] : folders_) {
      if (slot.get() == f) key = k;
    }
    if (key.empty()) return;  // a folder closed meanwhile
    f->pending = false;
    if (!ok) {
      // The folder went away (or cannot be read any more): its files changed; look for it again.
      closeFolder(*f);
      f->retryAt = now + kRetryFolder;
      markFolder(key, nullptr, now);
      return;
    }
    if (bytes == 0) {
      markFolder(key, nullptr, now);  // too many changes for the buffer: every file may have changed
    } else {
      const char* p = f->buf.data();
      while (true) {
        auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(p);
        std::string name =
            util::win::narrow(std::wstring_view(info->FileName, info->FileNameLength / sizeof(wchar_t)));
        std::string nameKey = pathKey(name);
        markFolder(key, &nameKey, now);
        if (info->NextEntryOffset == 0) break;
        p += info->NextEntryOffset;
      }
    }
    if (!issue(*f)) {
      closeFolder(*f);
      f->retryAt = now + kRetryFolder;
      markFolder(key, nullptr, now);
    }
  }

  // Runs the callbacks whose bursts are over; returns the time of the next deadline.
  std::optional<Clock::time_point> fireDue(Clock::time_point now) {
    std::vector<uint64_t> due;
    std::optional<Clock::time_point> next;
    {
      std::lock_guard lock(mu_);
      for (auto& [id, e] : entries_) {
        if (!e.first) continue;
        auto at = std::min(*e.last + e.opts.debounce, *e.first + e.opts.maxDelay);
        if (at <= now) {
          due.push_back(id);
        } else if (!next || at < *next) {
          next = at;
        }
      }
    }
    for (uint64_t id : due) {
      std::lock_guard running(cbMu_);
      WatchCallback cb;
      {
        std::lock_guard lock(mu_);
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        it->second.first.reset();
        it->second.last.reset();
        cb = it->second.onChange;
      }
      try {
        if (cb) cb();
      } catch (const std::exception& e) {
        util::logf("文件监视回调出错: %s", e.what());
      }
    }
    return next;
  }

  void run() {
    util::ensureSignalStack();
    while (true) {
      auto now = Clock::now();
      {
        std::lock_guard lock(mu_);
        if (stopping_) break;
      }
      syncFolders(now);
      auto next = fireDue(now);
      for (auto& [k, f] : folders_) {
        if (f->h == INVALID_HANDLE_VALUE && (!next || f->retryAt < *next)) next = f->retryAt;
      }
      DWORD ms = INFINITE;
      if (next) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*next - Clock::now()).count() + 1;
        ms = static_cast<DWORD>(std::max<long long>(left, 0));
      }
      DWORD bytes = 0;
      ULONG_PTR key = 0;
      OVERLAPPED* ov = nullptr;
      BOOL ok = ::GetQueuedCompletionStatus(port_, &bytes, &key, &ov, ms);
      if (ov == nullptr) continue;  // a wake-up or the timeout
      onCompletion(reinterpret_cast<Folder*>(key), bytes, ok != FALSE, Clock::now());
    }
    for (auto& [k, f] : folders_) closeFolder(*f);
    folders_.clear();
    retired_.clear();
  }

  mutable std::mutex mu_;  // entries_, nextId_, stopping_
  std::mutex lifeMu_;      // starting and stopping the worker
  std::mutex cbMu_;        // held while a callback runs
  std::map<uint64_t, Entry> entries_;
  uint64_t nextId_ = 1;
  bool stopping_ = false;
  HANDLE port_ = nullptr;
  std::thread worker_;
  std::map<std::string, std::unique_ptr<Folder>> folders_;  // worker only
  std::vector<std::unique_ptr<Folder>> retired_;            // closed, kept until their completions drain
};

}  // namespace

std::shared_ptr<WatchHub> makeWatchHub() { return std::make_shared<RdcwHub>(); }

}  // namespace platform

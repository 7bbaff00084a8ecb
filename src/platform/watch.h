// File watching for open documents: a file is watched through its parent folder, so a watch survives
// the file being deleted and recreated or replaced by a rename, and events are debounced (300 ms by
// default) into one call per burst. Callbacks run on the watcher's worker thread; the app posts them
// to the UI thread. Any thread may start and stop watches. The document code owns one FileWatcher and
// keeps one FileWatch per open document; stopAll ends every watch when the workspace changes.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "util/result.h"

namespace platform {

struct WatchOptions {
  // A burst of changes is reported once this long after its last event...
  std::chrono::milliseconds debounce{300};
  // ...or at the latest this long after its first one, so a file written without pause still reports.
  std::chrono::milliseconds maxDelay{1000};
};

// Called on the watcher's worker thread, once per debounced burst of changes to the watched path
// (written, created, deleted, renamed to or from it, attributes changed, or its folder gone). It
// should only post work elsewhere: stopping a watch waits for a callback that is under way, so a
// callback must never wait for a thread that may be stopping a watch (such as the UI thread).
using WatchCallback = std::function<void()>;

// The operating-system side of the watcher. One per FileWatcher; the Linux one uses one inotify
// descriptor and one worker thread for all watches, both released when the last watch stops.
class WatchHub {
 public:
  virtual ~WatchHub() = default;
  virtual util::Result<uint64_t> add(const std::string& path, WatchCallback onChange,
                                     const WatchOptions& opts) = 0;
  // After remove returns, the callback of `id` is not running and will not run again (unless remove
  // is called from that very callback, which may then finish).
  virtual void remove(uint64_t id) = 0;
  virtual void removeAll() = 0;
  virtual size_t count() const = 0;
};

std::shared_ptr<WatchHub> makeWatchHub();

// One watch. Move-only; destroying it or calling stop() ends the watch. A deleted file keeps its
// watch: when the file reappears the callback runs again.
class FileWatch {
 public:
  FileWatch() = default;
  FileWatch(std::weak_ptr<WatchHub> hub, uint64_t id) : hub_(std::move(hub)), id_(id) {}
  FileWatch(FileWatch&& o) noexcept : hub_(std::move(o.hub_)), id_(std::exchange(o.id_, 0)) {}
  FileWatch& operator=(FileWatch&& o) noexcept {
    if (this != &o) {
      stop();
      hub_ = std::move(o.hub_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch() { stop(); }

  void stop() {
    if (id_ == 0) return;
    if (auto hub = hub_.lock()) hub->remove(id_);
    id_ = 0;
    hub_.reset();
  }
  bool active() const { return id_ != 0; }

 private:
  std::weak_ptr<WatchHub> hub_;
  uint64_t id_ = 0;
};

// Owns the watches of one window. It is not destroyed from one of its own callbacks.
class FileWatcher {
 public:
  FileWatcher() : hub_(makeWatchHub()) {}
  ~FileWatcher() { stopAll(); }
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Watches `path` (made absolute; its folder must exist). Errors keep the system's words.
  util::Result<FileWatch> watch(const std::string& path, WatchCallback onChange,
                                const WatchOptions& opts = {}) {
    auto id = hub_->add(path, std::move(onChange), opts);
    if (!id) return util::fail(id.error());
    return FileWatch(hub_, *id);
  }

  // Ends every watch (switching workspace); existing FileWatch handles become inert.
  void stopAll() { hub_->removeAll(); }

  size_t count() const { return hub_->count(); }

 private:
  std::shared_ptr<WatchHub> hub_;
};

}  // namespace platform

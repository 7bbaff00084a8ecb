// The settings writer: one worker that writes the settings file, so storing the API key in the
// secret store never blocks the UI thread. A newer record replaces one still waiting (the file only
// ever needs the latest); flushSettingsWrites waits for the worker to be idle.
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "app/settings.h"
#include "util/log.h"
#include "util/signal_stack.h"

namespace app {

namespace {

struct Writer {
  std::mutex mu;
  std::condition_variable cv;
  std::optional<std::pair<std::string, settings>> next;
  bool busy = false;
  bool started = false;

  void loop() {
    util::ensureSignalStack();
    std::unique_lock lock(mu);
    for (;;) {
      cv.wait(lock, [&] { return next.has_value(); });
      auto [path, s] = std::move(*next);
      next.reset();
      busy = true;
      lock.unlock();
      try {
        (void)saveSettingsTo(path, s);
      } catch (const std::exception& e) {
        util::logf("保存设置失败: %v", e.what());
      }
      lock.lock();
      busy = false;
      cv.notify_all();
    }
  }
};

// Never destroyed: the worker lives as long as the process.
Writer& writer() {
  static Writer* w = new Writer;
  return *w;
}

}  // namespace

void saveSettings(const settings& s) {
  Writer& w = writer();
  std::lock_guard lock(w.mu);
  w.next.emplace(settingsPath(), s);
  if (!w.started) {
    w.started = true;
    std::thread([&w] { w.loop(); }).detach();
  }
  w.cv.notify_all();
}

void flushSettingsWrites() {
  Writer& w = writer();
  std::unique_lock lock(w.mu);
  w.cv.wait(lock, [&] { return !w.next && !w.busy; });
}

}  // namespace app

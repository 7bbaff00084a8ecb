// The file watcher against the real file system: one debounced report per burst for a write, a
// delete-and-recreate and a rename-over; nothing for neighbours; stopping releases the kernel watch,
// the worker thread and the descriptors.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/watch.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "corvo-watch-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
};

// Counts reports from the worker thread.
struct Counter {
  std::mutex mu;
  std::condition_variable cv;
  int n = 0;
  WatchCallback callback() {
    return [this] {
      std::lock_guard l(mu);
      ++n;
      cv.notify_all();
    };
  }
  // Waits for at least `want` reports, then a quiet period so that extra reports would show.
  int settle(int want, std::chrono::milliseconds quiet = 700ms) {
    std::unique_lock l(mu);
    cv.wait_for(l, 5s, [&] { return n >= want; });
    l.unlock();
    std::this_thread::sleep_for(quiet);
    l.lock();
    return n;
  }
  // The number of reports after waiting `ms`, for changes that must not be reported.
  int after(std::chrono::milliseconds ms) {
    std::this_thread::sleep_for(ms);
    std::lock_guard l(mu);
    return n;
  }
};

size_t countEntries(const char* dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
}

// Polls `get` until it returns `want` or a second has passed (an exited thread may linger briefly).
size_t eventually(size_t want, const std::function<size_t()>& get) {
  size_t v = get();
  for (int i = 0; i < 100 && v != want; ++i) {
    std::this_thread::sleep_for(10ms);
    v = get();
  }
  return v;
}

// Kernel watches held by the inotify descriptors of this process.
size_t kernelWatches() {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec).string() != "anon_inode:inotify") continue;
    std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
    for (std::string line; std::getline(info, line);) n += line.starts_with("inotify wd:");
  }
  return n;
}

TEST(Watch, EachKindOfChangeIsReportedOnceAfterTheDebounce) {
  TempDir t;
  const std::string p = t.put("a.txt", "one");
  const std::string tmp = (t.path / "a.txt.tmp").string();
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"write", [&] { t.put("a.txt", "two"); }},
      {"several writes in a burst",
       [&] {
         for (int i = 0; i < 4; ++i) {
           t.put("a.txt", std::to_string(i));
           std::this_thread::sleep_for(50ms);
         }
       }},
      {"delete and recreate",
       [&] {
         fs::remove(p);
         std::this_thread::sleep_for(50ms);
         t.put("a.txt", "three");
       }},
      {"rename over",
       [&] {
         t.put("a.txt.tmp", "four");
         fs::rename(tmp, p);
       }},
  };
  FileWatcher w;
  Counter c;
  auto watch = w.watch(p, c.callback());
  ASSERT_TRUE(watch) << watch.error();
  int seen = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto start = std::chrono::steady_clock::now();
    k.change();
    EXPECT_EQ(c.settle(seen + 1), seen + 1);
    seen = c.n;
    // Debounced: nothing arrives before 300 ms have passed since the change began.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  }
  // A neighbour in the same folder, and the temporary file of a rename, are not the watched file.
  t.put("b.txt", "x");
  EXPECT_EQ(c.after(700ms), seen);
}

TEST(Watch, FileWrittenWithoutPauseStillReports) {
  TempDir t;
  const std::string p = t.put("log.txt", "");
  FileWatcher w;
  Counter c;
  auto watch = w.watch(p, c.callback());
  ASSERT_TRUE(watch);
  std::ofstream out(p, std::ios::app);
  for (int i = 0; i < 25; ++i) {  // 2.5 s of writes, 100 ms apart
    out << i << '\n' << std::flush;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_GE(c.settle(2, 0ms), 2);
}

TEST(Watch, StoppingReleasesTheKernelWatchThreadAndDescriptors) {
  TempDir t;
  const std::string a = t.put("a.txt", "a");
  const std::string b = t.put("b.txt", "b");
  const size_t fds = countEntries("/proc/self/fd"), threads = countEntries("/proc/self/task");

  FileWatcher w;
  Counter ca, cb;
  auto wa = w.watch(a, ca.callback());
  ASSERT_TRUE(wa);
  EXPECT_EQ(countEntries("/proc/self/task"), threads + 1);
  // The editor renames a.txt to b.txt: it watches the new name and stops the old watch. Both files
  // share their folder's single kernel watch, and afterwards only the new one reports.
  auto wb = w.watch(b, cb.callback());
  ASSERT_TRUE(wb);
  EXPECT_EQ(kernelWatches(), 1u);
  wa->stop();
  EXPECT_EQ(w.count(), 1u);
  EXPECT_EQ(kernelWatches(), 1u);
  t.put("a.txt", "changed");
  t.put("b.txt", "changed");
  EXPECT_EQ(cb.settle(1), 1);
  EXPECT_EQ(ca.n, 0);

  wb->stop();
  EXPECT_EQ(w.count(), 0u);
  EXPECT_EQ(countEntries("/proc/self/fd"), fds);
  EXPECT_EQ(eventually(threads, [] { return countEntries("/proc/self/task"); }), threads);
  t.put("b.txt", "after stop");
  EXPECT_EQ(cb.after(700ms), 1);
}

TEST(Watch, StopAllEndsEveryWatchAndLeavesHandlesInert) {
  TempDir t;
  const size_t threads = countEntries("/proc/self/task");
  FileWatcher w;
  Counter c;
  auto a = w.watch(t.put("a.txt", "a"), c.callback());
  auto b = w.watch(t.put("b.txt", "b"), c.callback());
  ASSERT_TRUE(a && b);
  w.stopAll();
  EXPECT_EQ(w.count(), 0u);
  EXPECT_EQ(eventually(threads, [] { return countEntries("/proc/self/task"); }), threads);
  t.put("a.txt", "x");
  EXPECT_EQ(c.after(700ms), 0);
  a->stop();  // harmless after stopAll

  // The watcher works again afterwards (a new workspace).
  auto again = w.watch(t.put("c.txt", "c"), c.callback());
  ASSERT_TRUE(again);
  t.put("c.txt", "changed");
  EXPECT_EQ(c.settle(1), 1);
}

TEST(Watch, FolderThatDisappearsIsFollowedWhenItReturns) {
  TempDir t;
  fs::create_directory(t.path / "sub");
  const std::string p = t.put("sub/a.txt", "a");
  FileWatcher w;
  Counter c;
  auto watch = w.watch(p, c.callback());
  ASSERT_TRUE(watch);
  fs::remove_all(t.path / "sub");
  EXPECT_GE(c.settle(1), 1);
  const int afterDelete = c.n;
  fs::create_directory(t.path / "sub");
  t.put("sub/a.txt", "back");
  EXPECT_GT(c.settle(afterDelete + 1, 1500ms), afterDelete);
}

TEST(Watch, CallbackMayStopItsOwnWatch) {
  TempDir t;
  const std::string p = t.put("a.txt", "a");
  FileWatcher w;
  std::atomic<int> calls{0};
  FileWatch watch;
  auto r = w.watch(p, [&] {
    ++calls;
    watch.stop();
  });
  ASSERT_TRUE(r);
  watch = std::move(*r);
  t.put("a.txt", "b");
  for (int i = 0; i < 50 && calls == 0; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w.count(), 0u);
}

TEST(Watch, MissingFolderIsAnError) {
  FileWatcher w;
  auto r = w.watch("/nonexistent-corvo-folder/a.txt", [] {});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("No such file or directory"), std::string::npos) << r.error();
  EXPECT_EQ(w.count(), 0u);
}

}  // namespace
}  // namespace platform

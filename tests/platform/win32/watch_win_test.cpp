// File watching through ReadDirectoryChangesW: writes, deletes and recreations reported once per
// burst, names matched without regard to case, and a stopped watch stays quiet.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/paths.h"
#include "platform/support/temp_dir.h"
#include "platform/watch.h"

namespace {

using namespace std::chrono_literals;
using testsupport::TempDir;

// Polls every 10 ms, at most 1000 times (about 10 s), and returns whether the count reached
// atLeast, so a missing callback fails the assert instead of hanging the test.
bool waitFor(const std::atomic<int>& n, int atLeast) {
  for (int i = 0; i < 1000 && n.load() < atLeast; ++i) std::this_thread::sleep_for(10ms);
  return n.load() >= atLeast;
}

// Short timings keep the tests quick; the 400 ms quiet waits below are longer than both debounce
// and maxDelay.
platform::WatchOptions quick() {
  platform::WatchOptions o;
  o.debounce = 50ms;
  o.maxDelay = 200ms;
  return o;
}

TEST(WinWatch, ChangesDeletesAndRecreationsAreReported) {
  TempDir dir;
  const std::string f = dir.file("doc.txt");
  std::ofstream(f) << "1";
  platform::FileWatcher watcher;
  std::atomic<int> calls{0};
  auto w = watcher.watch(f, [&] { ++calls; }, quick());
  ASSERT_TRUE(w) << w.error();
  std::this_thread::sleep_for(100ms);  // the folder is opened by the worker

  std::ofstream(f) << "2";
  ASSERT_TRUE(waitFor(calls, 1));
  // Later steps compare with the count so far and need only one more call, so extra calls from one
  // step do not fail the next.
  int after = calls.load();
  std::filesystem::remove(f);
  ASSERT_TRUE(waitFor(calls, after + 1));
  after = calls.load();
  // The recreated file is still reported, so the watch follows the name, not the deleted file.
  std::ofstream(f) << "3";
  ASSERT_TRUE(waitFor(calls, after + 1));

  // Another file of the folder is not this watch's business.
  std::this_thread::sleep_for(300ms);
  after = calls.load();
  std::ofstream(dir.file("other.txt")) << "x";
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(calls.load(), after);
}

TEST(WinWatch, NamesMatchWithoutCaseAndStopEndsTheWatch) {
  TempDir dir;
  platform::FileWatcher watcher;
  std::atomic<int> calls{0};
  // The watched name differs from the file created later only in case, and that file does not
  // exist yet when the watch starts.
  auto w = watcher.watch(dir.file("Report.TXT"), [&] { ++calls; }, quick());
  ASSERT_TRUE(w) << w.error();
  EXPECT_EQ(watcher.count(), 1u);
  std::this_thread::sleep_for(100ms);
  std::ofstream(dir.file("report.txt")) << "x";
  ASSERT_TRUE(waitFor(calls, 1));
  w->stop();
  EXPECT_EQ(watcher.count(), 0u);
  int after = calls.load();
  std::ofstream(dir.file("report.txt")) << "y";
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(calls.load(), after);
}

TEST(WinWatch, BurstIsOneCallAndMissingFolderIsAnError) {
  TempDir dir;
  const std::string f = dir.file("burst.txt");
  platform::FileWatcher watcher;
  std::atomic<int> calls{0};
  platform::WatchOptions o;
  // Five quick appends fall inside the 300 ms debounce and should yield exactly one call.
  o.debounce = 300ms;
  o.maxDelay = 5000ms;
  auto w = watcher.watch(f, [&] { ++calls; }, o);
  ASSERT_TRUE(w) << w.error();
  std::this_thread::sleep_for(100ms);
  for (int i = 0; i < 5; ++i) std::ofstream(f, std::ios::app) << i;
  ASSERT_TRUE(waitFor(calls, 1));
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(calls.load(), 1);
  // The parent folder does not exist, so watch returns an error.
  EXPECT_FALSE(watcher.watch(dir.file("no\\such\\folder\\x.txt"), [] {}));
}

TEST(WinWatch, CallbackMayStopItsOwnWatch) {
  TempDir dir;
  const std::string f = dir.file("self.txt");
  platform::FileWatcher watcher;
  std::atomic<int> calls{0};
  // Declared empty first so the callback can capture it by reference; the started watch is moved
  // in afterwards, and the callback then stops it from inside.
  platform::FileWatch w;
  auto started = watcher.watch(f, [&] {
    ++calls;
    w.stop();
  }, quick());
  ASSERT_TRUE(started);
  w = std::move(*started);
  std::this_thread::sleep_for(100ms);
  std::ofstream(f) << "x";
  ASSERT_TRUE(waitFor(calls, 1));
  std::ofstream(f) << "y";
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(watcher.count(), 0u);
}

}  // namespace

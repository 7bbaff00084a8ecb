/*
 * Tests the process-wide log: setLogFile chooses a file, logf formats printf-style arguments, and
 * logLine writes text as it is. Each line is stamped with a date and time and goes both to the
 * file and to standard error. All tests share one log state, so each sets the file it needs before
 * logging. CaptureStderr brackets the calls whose standard-error output is inspected.
 */
#include "util/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

namespace {

TEST(Log, LinesFromManyThreadsStayWholeAndStamped) {
  auto dir = std::filesystem::path(testing::TempDir()) / "corvo_log_test";
  std::filesystem::remove_all(dir);
  // The sub folder does not exist after the removal, so setLogFile must create it.
  const std::string path = (dir / "sub" / "corvo.log").string();
  ASSERT_TRUE(util::setLogFile(path));
  EXPECT_EQ(util::logFilePath(), path);

  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // 4 threads times 200 lines plus the one logLine makes 801. A line torn by another thread
    // would fail the pattern or change the count.
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) util::logf("线程 %d 行 %d", t, i);
    });
  }
  for (auto& th : threads) th.join();
  // The text already ends in a newline, so a second newline would add an empty line and break both
  // counts.
  util::logLine("already ends with a newline\n");
  std::string err = testing::internal::GetCapturedStderr();

  std::ifstream in(path);
  std::string line;
  // Date with slashes, time with microseconds, one space, then the message.
  const std::regex shape(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{6} (线程 \d 行 \d+|already ends with a newline))");
  int n = 0;
  while (std::getline(in, line)) {
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    ++n;
  }
  EXPECT_EQ(n, 801);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 801);

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(Log, UnopenableFileKeepsLoggingToStderr) {
  // Nothing can be created under /proc, so setLogFile reports failure while standard error still
  // gets the lines.
  EXPECT_FALSE(util::setLogFile("/proc/corvo/no/such/place.log"));
  testing::internal::CaptureStderr();
  util::logLine("still here");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("still here"), std::string::npos);
}

// A log file that stops taking lines (a full disk) is reported once on standard error, not once per
// line and not never; the lines themselves still reach standard error.
TEST(Log, AFailingLogFileIsNoticedOnce) {
  // /dev/full opens fine, but every write to it fails with ENOSPC, which stands for a full disk.
  ASSERT_TRUE(util::setLogFile("/dev/full"));
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) util::logf("line %d", i);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("line 2"), std::string::npos);
  size_t notices = 0;
  // The notice is found by counting how often the path appears in standard error, and there must
  // be exactly one.
  for (size_t at = err.find("/dev/full"); at != std::string::npos; at = err.find("/dev/full", at + 1)) ++notices;
  EXPECT_EQ(notices, 1u) << err;
  EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;

  // A new file gets its own notice when it fails in turn.
  ASSERT_TRUE(util::setLogFile("/dev/full"));
  testing::internal::CaptureStderr();
  util::logLine("again");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/dev/full"), std::string::npos);
}

}  // namespace

namespace {

// Lines longer than any stdio buffer, appended by two processes at once, stay whole.
TEST(Log, TwoProcessesAppendingLongLinesNeverInterleave) {
  auto dir = std::filesystem::path(testing::TempDir()) / "corvo_log_procs";
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "shared.log").string();
  const std::string a(70000, 'a'), b(70000, 'b');
  // Capture starts before fork so the child's standard error goes into the same capture.
  testing::internal::CaptureStderr();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit skips the test framework's exit handlers in the child, and code 2 marks a failed
    // setLogFile.
    if (!util::setLogFile(path)) _exit(2);
    for (int i = 0; i < 40; ++i) util::logLine(b);
    _exit(0);
  }
  ASSERT_TRUE(util::setLogFile(path));
  for (int i = 0; i < 40; ++i) util::logLine(a);
  int status = 0;
  ::waitpid(child, &status, 0);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::ifstream in(path);
  std::string line;
  int as = 0, bs = 0;
  while (std::getline(in, line)) {
    // The stamp's date ends before the first space, at 10; searching from 11 finds the space after
    // the time, at 26, so the body starts at 27.
    const std::string body = line.substr(line.find(' ', 11) + 1);
    if (body == a) ++as;
    else if (body == b) ++bs;
    else ADD_FAILURE() << "a line mixes the two writers: " << line.substr(0, 80);
  }
  EXPECT_EQ(as, 40);
  EXPECT_EQ(bs, 40);
}

}  // namespace

/*
 * Tests for the util logger. Four threads log to a file and to stderr at the same time, and every
 * file line must be whole and start with a microsecond timestamp. A file that cannot be opened
 * must leave stderr logging working.
 */
#include "util/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

namespace {

TEST(Log, LinesFromManyThreadsStayWholeAndStamped) {
  auto dir = std::filesystem::path(testing::TempDir()) / "corvo_log_test";
  // Removing the directory first means setLogFile must succeed when neither it nor sub exists yet.
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "sub" / "corvo.log").string();
  ASSERT_TRUE(util::setLogFile(path));
  EXPECT_EQ(util::logFilePath(), path);

  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) util::logf("线程 %d 行 %d", t, i);
    });
  }
  for (auto& th : threads) th.join();
  util::logLine("already ends with a newline\n");
  std::string err = testing::internal::GetCapturedStderr();

  std::ifstream in(path);
  std::string line;
  const std::regex shape(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{6} (线程 \d 行 \d+|already ends with a newline))");
  int n = 0;
  while (std::getline(in, line)) {
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    ++n;
  }
  // 801 is 4 threads × 200 lines plus the one line that already ends in a newline, so that line
  // must not gain a second newline; an empty line would also fail the regex.
  EXPECT_EQ(n, 801);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 801);

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(Log, UnopenableFileKeepsLoggingToStderr) {
  EXPECT_FALSE(util::setLogFile("/proc/corvo/no/such/place.log"));
  testing::internal::CaptureStderr();
  util::logLine("still here");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("still here"), std::string::npos);
}

}  // namespace

// The log file: rotation exactly past 4 MiB, appending otherwise, and the line format.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "app/logsetup.h"
#include "support/spine_env.h"
#include "util/log.h"

namespace {

namespace fs = std::filesystem;
using spine_test::readAll;
using spine_test::TempDir;
using spine_test::writeAll;

TEST(LogFile, ExactlyFourMiBIsAppendedToOneByteMoreRotates) {
  TempDir t;
  std::string log = t.str("corvo.log");
  // The file is exactly at the limit, which is not yet past it.
  writeAll(log, std::string(app::kLogRotateBytes, 'a'));
  ASSERT_EQ(app::setupLogIn(t.str()), log);
  util::logf("after %d", 1);
  EXPECT_FALSE(fs::exists(log + ".1"));
  // The line was appended to the same file, making it larger than the limit.
  EXPECT_GT(fs::file_size(log), app::kLogRotateBytes);

  // Now one byte more than the limit (and beyond): rotated, replacing the older ".1".
  writeAll(log + ".1", "old rotated log");
  app::rotateLog(log);
  EXPECT_FALSE(fs::exists(log));
  EXPECT_GT(fs::file_size(log + ".1"), app::kLogRotateBytes);

  // One byte past the limit makes setup rotate the file before logging.
  writeAll(log, std::string(app::kLogRotateBytes + 1, 'b'));
  ASSERT_EQ(app::setupLogIn(t.str()), log);
  util::logf("fresh %s", "line");
  // The rotated file is exactly the old oversized log, and the new log holds only the fresh line.
  EXPECT_EQ(fs::file_size(log + ".1"), app::kLogRotateBytes + 1);
  std::string text = readAll(log);
  // Each line is a date, a time with microseconds, then the message.
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{6} fresh line\n)")))
      << text;
  EXPECT_EQ(app::logPath(), log);
}

TEST(LogFile, UnusableFolderLeavesLoggingOnStandardError) {
  TempDir t;
  writeAll(t.str("file"), "x");
  // A folder path under a regular file can never be created, so no log path is returned.
  EXPECT_EQ(app::setupLogIn(t.str("file/sub")), "");
  EXPECT_EQ(app::setupLogIn(""), "");
}

}  // namespace

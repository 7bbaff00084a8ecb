// Writing the settings file the way a document is saved (links, other names, read-only and foreign
// files), numbers beyond range, and the damaged file kept beside before the first write over it.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "app/settings.h"
#include "support/spine_env.h"

namespace {

using app::settings;
using spine_test::readAll;
using spine_test::TempDir;
using spine_test::writeAll;
namespace fs = std::filesystem;
constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as the unprivileged user "nobody" when the tests run as root (root
// ignores file permissions) and returns its exit status.
int asNobody(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      _exit(90);
    }
    _exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct stat statOf(const std::string& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

settings withTabSize(int n) {
  settings s;
  s.TabSize = n;
  return s;
}

TEST(SettingsWrite, LinksAndOtherNamesAreKeptAsTheDocumentSaveKeepsThem) {
  TempDir dir;
  // A dangling link is refused (as a document save refuses it), not replaced by a regular file.
  const std::string dangling = dir.str("dangling.json");
  ASSERT_EQ(::symlink("missing/target.json", dangling.c_str()), 0);
  EXPECT_FALSE(app::saveSettingsTo(dangling, withTabSize(3)));
  EXPECT_TRUE(S_ISLNK(statOf(dangling).st_mode));

  // A link to a file: the target gets the text, the link stays.
  const std::string target = dir.str("target.json");
  writeAll(target, "{}");
  const std::string link = dir.str("link.json");
  ASSERT_EQ(::symlink("target.json", link.c_str()), 0);
  ASSERT_TRUE(app::saveSettingsTo(link, withTabSize(3)));
  EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
  EXPECT_EQ(app::loadSettingsFrom(target).TabSize, 3);

  // A file with a second name stays one file.
  const std::string hard = dir.str("hard.json");
  ASSERT_EQ(::link(target.c_str(), hard.c_str()), 0);
  ASSERT_TRUE(app::saveSettingsTo(hard, withTabSize(5)));
  EXPECT_EQ(statOf(hard).st_ino, statOf(target).st_ino);
  EXPECT_EQ(app::loadSettingsFrom(target).TabSize, 5);
}

TEST(SettingsWrite, ReadOnlyAndForeignFilesAreNeverReplaced) {
  TempDir dir;
  ::chmod(dir.str().c_str(), 0777);  // a folder the writer may write: only the file protects itself
  const std::string readOnly = dir.str("readonly.json");
  const std::string foreign = dir.str("foreign.json");
  writeAll(readOnly, "{\"tabSize\": 2}");
  writeAll(foreign, "{\"tabSize\": 2}");
  ::chmod(readOnly.c_str(), 0444);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(readOnly.c_str(), kNobody, kNobody), 0);  // nobody's own, but read-only
  } else {
    GTEST_SKIP() << "the foreign-owner case needs root to make a file of another user";
  }
  // root's file, readable by all, writable by root only.
  EXPECT_EQ(asNobody([&] { return app::saveSettingsTo(readOnly, withTabSize(7)) ? 1 : 0; }), 0);
  EXPECT_EQ(asNobody([&] { return app::saveSettingsTo(foreign, withTabSize(7)) ? 1 : 0; }), 0);
  EXPECT_EQ(readAll(readOnly), "{\"tabSize\": 2}");
  EXPECT_EQ(readAll(foreign), "{\"tabSize\": 2}");
  EXPECT_EQ(statOf(foreign).st_uid, 0u);
  EXPECT_EQ(statOf(readOnly).st_mode & 0777, 0444u);
}

TEST(SettingsWrite, NumbersBeyondRangeReadAsAbsentAndEveryValueReadsBackTheSame) {
  for (const char* v : {"1e39", "-1e39", "3.5e38", "3.4028235e38", "1e-50", "16777217", "0.1", "1e15",
                        "123456789012", "-0.0", "2147483648", "1e39"}) {
    SCOPED_TRACE(v);
    const std::string text = std::string("{\"fontSize\": ") + v + ", \"uiFontSize\": " + v + ", \"lineHeight\": " +
                             v + ", \"tabSize\": " + (std::string(v).find_first_of(".e") == std::string::npos ? v : "8") +
                             ", \"language\": \"en\"}";
    auto s = app::decodeSettings(text);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->Language, "en");  // the rest of the file still counts
    EXPECT_TRUE(std::isfinite(s->FontSize) && std::isfinite(s->UIFontSize) && std::isfinite(s->LineHeight));
    auto again = app::decodeSettings(app::encodeSettings(*s, ""));
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, *s);
  }
  auto huge = app::decodeSettings(R"({"fontSize": 1e39, "tabSize": 1e39})");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->FontSize, settings{}.FontSize);
  EXPECT_EQ(huge->TabSize, settings{}.TabSize);
  EXPECT_FALSE(app::decodeSettings(R"({"tabSize": 2.5})"));  // not an integer at all stays an error

  // A value with no JSON form is written as the default, which is what reading it back gives.
  settings inf;
  inf.FontSize = INFINITY;
  auto back = app::decodeSettings(app::encodeSettings(inf, ""));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->FontSize, settings{}.FontSize);
}

TEST(SettingsWrite, ADamagedFileIsKeptBesideBeforeTheFirstWriteOverIt) {
  TempDir dir;
  const std::string path = dir.str("settings.json");
  const std::string damaged = "{\"fontSize\": 14, \"tabSize\": oops}";
  writeAll(path, damaged);
  ::chmod(path.c_str(), 0600);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(app::saveSettingsTo(path, withTabSize(3)));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(readAll(path + ".damaged"), damaged);
  EXPECT_EQ(statOf(path + ".damaged").st_mode & 0777, 0600u);
  EXPECT_EQ(app::loadSettingsFrom(path).TabSize, 3);
  EXPECT_NE(log.find(path + ".damaged"), std::string::npos) << log;

  // The next writes go over a good file: nothing more is kept.
  ASSERT_TRUE(app::saveSettingsTo(path, withTabSize(4)));
  EXPECT_EQ(readAll(path + ".damaged"), damaged);
  EXPECT_FALSE(fs::exists(path + ".damaged.2"));

  // A later damaged text with other content does not replace the one kept before.
  writeAll(path, "[");
  ASSERT_TRUE(app::saveSettingsTo(path, withTabSize(6)));
  EXPECT_EQ(readAll(path + ".damaged"), damaged);
  EXPECT_EQ(readAll(path + ".damaged.2"), "[");

  // A NUL byte makes a file damaged too, never a text cut short.
  using namespace std::string_literals;
  EXPECT_FALSE(app::decodeSettings("{\"tabSize\": 2}"s + '\0' + "garbage"s));
}

}  // namespace

// The task runner against real processes (sh, printf, sleep): one ordered stream of lines, exit
// codes, a stop that reaches processes that left the group, overlong lines, and the environment merge.
#include "task/task.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace task {
namespace {

std::vector<std::string> drain(Task& t) {
  std::vector<std::string> out;
  std::string line;
  while (t.Lines.pop(line) == Pop::Line) out.push_back(line);
  return out;
}

std::shared_ptr<Task> sh(const std::string& script, std::vector<std::string> env = {}) {
  auto t = Task::StartWith("", env, "sh", {"-c", script});
  EXPECT_TRUE(t) << (t ? "" : t.error());
  return t ? *t : nullptr;
}

TEST(TaskLines, SplitsOnLineFeedsDropsOneCarriageReturnAndKeepsTheLastPartialLine) {
  struct Case {
    const char* script;
    std::vector<std::string> lines;
  } cases[] = {
      {"printf 'a\\r\\nb'", {"a", "b"}},
      {"printf '\\n\\n'", {"", ""}},
      {"printf 'x\\r\\r\\ny\\n'", {"x\r", "y"}},
      {"true", {}},
  };
  for (const Case& c : cases) {
    auto t = sh(c.script);
    ASSERT_TRUE(t);
    EXPECT_EQ(drain(*t), c.lines) << c.script;
  }
}

TEST(TaskLines, StandardErrorBetweenTwoOutputLinesStaysBetweenThem) {
  auto t = sh("echo one; echo two >&2; echo three");
  ASSERT_TRUE(t);
  EXPECT_EQ(drain(*t), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(TaskLines, TheExitCodeIsKnownWhenTheLinesEnd) {
  auto t = sh("echo hi; exit 3");
  ASSERT_TRUE(t);
  drain(*t);
  EXPECT_TRUE(t->Done());
  EXPECT_EQ(t->ExitCode(), 3);
  EXPECT_FALSE(t->Stopped());
}

TEST(TaskLines, AnOverlongLineIsCutAndTheStreamGoesOn) {
  // 5 MiB without a line feed, then a normal line: the first keeps 4 MiB, the second still arrives.
  auto t = sh("head -c 5242880 /dev/zero | tr '\\0' x; echo; echo after; exit 4");
  ASSERT_TRUE(t);
  auto lines = drain(*t);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), kMaxLine);
  EXPECT_EQ(lines[1], "after");
  EXPECT_EQ(t->ExitCode(), 4);
}

TEST(TaskStart, AMissingProgramOrFolderIsAnErrorAndNothingRuns) {
  auto a = Task::Start("", "corvo-no-such-program", {});
  ASSERT_FALSE(a);
  EXPECT_NE(a.error().find("corvo-no-such-program"), std::string::npos);
  auto b = Task::Start("/no/such/folder", "sh", {"-c", "true"});
  ASSERT_FALSE(b);
  EXPECT_NE(b.error().find("/no/such/folder"), std::string::npos);
}

TEST(TaskStart, StandardInputIsTheNullDevice) {
  auto t = sh("cat; echo end");
  ASSERT_TRUE(t);
  EXPECT_EQ(drain(*t), (std::vector<std::string>{"end"}));
}

TEST(TaskStart, ExtraEnvironmentIsSeenAndPathStays) {
  auto t = sh("echo \"$FOO|${PATH:+set}|$path\"", {"FOO=bar", "path=lower"});
  ASSERT_TRUE(t);
  EXPECT_EQ(drain(*t), (std::vector<std::string>{"bar|set|lower"}));
}

// Running, not merely a zombie waiting for a parent that does not reap (init in a container).
bool alive(int pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), {});
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The pids a shell printed ("$!" of a background job and its own "$$").
TEST(TaskStop, EndsTheProcessAndAChildThatLeftItsGroup) {
  auto t = sh("setsid sleep 303 & echo $!; echo $$; sleep 302");
  ASSERT_TRUE(t);
  std::string a, b;
  ASSERT_EQ(t->Lines.pop(a), Pop::Line);
  ASSERT_EQ(t->Lines.pop(b), Pop::Line);
  const int setsidPid = std::stoi(a), shellPid = std::stoi(b);
  // setsid forks only when it already leads a group; wait until the sleep runs in its own session.
  for (int i = 0; i < 200 && ::getsid(setsidPid) != setsidPid; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  t->Stop(StopMode::Wait);
  EXPECT_TRUE(t->Stopped());
  for (int i = 0; i < 500 && (alive(setsidPid) || alive(shellPid)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(alive(setsidPid));  // else the drain below would wait for the sleep's own end
  EXPECT_FALSE(alive(shellPid));
  drain(*t);  // ends once every holder of the pipe is gone
  EXPECT_TRUE(t->Done());
  EXPECT_EQ(t->ExitCode(), -1);
}

TEST(TaskStop, AfterTheEndOnlyMarksAndIsSafeTwice) {
  auto t = sh("exit 0");
  ASSERT_TRUE(t);
  drain(*t);
  t->Stop(StopMode::Wait);
  t->Stop();
  EXPECT_TRUE(t->Stopped());
  EXPECT_EQ(t->ExitCode(), 0);
}

TEST(MergeEnv, Cases) {
  using V = std::vector<std::string>;
  struct Case {
    V base, extra, want;
  } cases[] = {
      {{"A=1", "B=2"}, {}, {"A=1", "B=2"}},
      // Names compare exactly: a lower-case name is another variable on Linux.
      {{"PATH=/bin", "X=1"}, {"path=/x"}, {"PATH=/bin", "X=1", "path=/x"}},
      {{"PATH=/bin", "X=1"}, {"PATH=/x"}, {"X=1", "PATH=/x"}},
      // Entries without "=" or with an empty name override nothing and are kept.
      {{"NOEQ", "=C:=C:\\w", "A=1"}, {"=D", "A=2", "BARE"}, {"NOEQ", "=C:=C:\\w", "=D", "A=2", "BARE"}},
  };
  for (const Case& c : cases) EXPECT_EQ(mergeEnv(c.base, c.extra), c.want);
}

}  // namespace
}  // namespace task

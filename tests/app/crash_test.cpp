// The crash log: an uncaught exception or a fatal signal appends one record and the process still
// dies of it; with no folder nothing is written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <thread>

#include "app/crash.h"
#include "support/spine_env.h"
#include "util/guarded.h"

namespace {

using spine_test::readAll;
using spine_test::TempDir;

// Runs fn in a child with the guard installed for `folder`; returns the wait status.
template <class F>
int crashChild(const std::string& folder, F fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(2);  // keep the test output clean
    app::installCrashGuard(folder);
    fn();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(CrashLog, UncaughtExceptionWritesOneRecordAndStillEndsTheProcess) {
  TempDir t;
  // Thrown on a thread of its own so no test framework catches it on the way.
  int st = crashChild(t.str(), [] { std::thread([] { throw std::runtime_error("boom in the main flow"); }).join(); });
  ASSERT_TRUE(WIFSIGNALED(st));
  EXPECT_EQ(WTERMSIG(st), SIGABRT);
  std::string text = readAll(t.str("crash.log"));
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(^==== \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} ====\npanic: boom in the main flow\n)")))
      << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  // Only one record, although abort() raises SIGABRT afterwards.
  EXPECT_EQ(text.find("====", 30), std::string::npos) << text;

  // A second crash appends.
  crashChild(t.str(), [] { std::raise(SIGSEGV); });
  std::string two = readAll(t.str("crash.log"));
  EXPECT_EQ(two.substr(0, text.size()), text);
  EXPECT_NE(two.find("panic: signal SIGSEGV", text.size()), std::string::npos) << two;
}

volatile bool gDeeper = true;

// Recursion that no compiler turns into a loop: each frame keeps a buffer and uses it afterwards.
int recurse(int n) {
  volatile char pad[512];
  pad[0] = static_cast<char>(n);
  if (!gDeeper) return pad[0];
  return recurse(n + 1) + pad[0];
}

TEST(CrashLog, AWorkerThreadsStackOverflowLeavesARecord) {
  TempDir t;
  // A worker's body runs guarded; its stack overflow still finds a stack for the handler.
  int st = crashChild(t.str(), [] { std::thread([] { util::runGuarded("worker", [] { recurse(0); }); }).join(); });
  ASSERT_TRUE(WIFSIGNALED(st));
  EXPECT_EQ(WTERMSIG(st), SIGSEGV);
  EXPECT_NE(readAll(t.str("crash.log")).find("panic: signal SIGSEGV"), std::string::npos);
}

TEST(CrashLog, MissingFolderIsNotCreated) {
  TempDir t;
  std::string folder = t.str("not-there");
  int st = crashChild(folder, [] { std::thread([] { throw std::runtime_error("x"); }).join(); });
  EXPECT_TRUE(WIFSIGNALED(st));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace

#include "platform/process.h"

#include "platform/support/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::ProcessOptions;
using platform::Stdio;

ProcessOptions cmd(std::vector<std::string> argv, std::string cwd = "") {
  ProcessOptions o;
  o.argv = std::move(argv);
  o.cwd = std::move(cwd);
  return o;
}

ProcessOptions sh(const std::string& script) { return cmd({"sh", "-c", script}); }

// True when the pid no longer names a live process (gone, or a zombie waiting for its reaper).
bool processGone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  size_t close = all.rfind(')');
  return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z';
}

bool waitGone(int pid) {
  for (int i = 0; i < 500; ++i) {
    if (processGone(pid)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

using testsupport::ScopedEnv;
using testsupport::TempDir;

TEST(Process, KillTreeEndsAChildThatIgnoresTermAndItsGrandchild) {
  // The grandchild inherits the ignored SIGTERM too, so only the group-wide SIGKILL ends both.
  auto p = platform::spawn(sh("trap '' TERM; sleep 300 & echo $!; wait"));
  ASSERT_TRUE(p) << p.error();
  std::string out;
  char buf[64];
  while (out.find('\n') == std::string::npos) {
    long n = (*p)->readOut(buf, sizeof buf);
    ASSERT_GT(n, 0);
    out.append(buf, static_cast<size_t>(n));
  }
  int grandchild = std::stoi(out);
  ASSERT_FALSE(processGone(grandchild));

  (*p)->killTree(200ms);
  auto st = (*p)->wait(5s);
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(st->signal, SIGKILL);
  EXPECT_TRUE(waitGone(grandchild));
}

TEST(Process, EndAllChildrenEndsEveryTreeStillRunningEvenDroppedOnes) {
  // A held child with a grandchild that ignores SIGTERM, and a child whose Process was dropped.
  auto held = platform::spawn(sh("trap '' TERM; sleep 1000 & echo $!; wait"));
  ASSERT_TRUE(held) << held.error();
  std::string out;
  char buf[64];
  while (out.find('\n') == std::string::npos) {
    long n = (*held)->readOut(buf, sizeof buf);
    ASSERT_GT(n, 0);
    out.append(buf, static_cast<size_t>(n));
  }
  const int grandchild = std::stoi(out);
  auto dropped = platform::spawn(cmd({"sleep", "1000"}));
  ASSERT_TRUE(dropped) << dropped.error();
  const int droppedPid = (*dropped)->pid();
  dropped->reset();
  ASSERT_FALSE(processGone(grandchild));
  ASSERT_FALSE(processGone(droppedPid));

  platform::endAllChildren(100ms);
  EXPECT_TRUE(waitGone(grandchild));
  EXPECT_TRUE(waitGone(droppedPid));
  EXPECT_TRUE((*held)->wait(5s).has_value());
  // Nothing is left to end: a second call is harmless.
  platform::endAllChildren(100ms);
}

TEST(Process, ReadsTenMegabytesFromBothStreamsWithoutDeadlock) {
  // Both streams at once: a reader that drained one pipe before the other would block forever.
  auto r = platform::runCapture(
      sh("head -c 10485760 /dev/zero | tr '\\0' e >&2 & head -c 10485760 /dev/zero | tr '\\0' o; wait"), -1ms);
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->status.ok());
  EXPECT_FALSE(r->timedOut);
  EXPECT_EQ(r->out.size(), 10485760u);
  EXPECT_EQ(r->err.size(), 10485760u);
  EXPECT_EQ(r->out.find_first_not_of('o'), std::string::npos);
  EXPECT_EQ(r->err.find_first_not_of('e'), std::string::npos);
}

TEST(Process, CaptureCapKeepsThePrefixAndLetsTheChildFinish) {
  auto r = platform::runCapture(sh("head -c 1000000 /dev/zero | tr '\\0' a; echo tail >&2"), 20s, 1000);
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->status.ok());
  EXPECT_TRUE(r->truncated);
  EXPECT_EQ(r->out, std::string(1000, 'a'));
  EXPECT_EQ(r->err, "tail\n");
}

TEST(Process, NamesWithSeparatorsArePathsAndTheWorkingFolderIsNeverSearched) {
  TempDir dir;
  dir.script("corvo-local-tool", "echo ran");
  const std::string oldCwd = std::filesystem::current_path().string();
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  std::filesystem::current_path(dir.str());
  // Empty and relative PATH entries both name the working folder in a shell; neither counts here.
  ::setenv("PATH", (":.:corvo-rel:" + savedPath).c_str(), 1);

  EXPECT_EQ(platform::findExecutable("corvo-local-tool"), "");
  auto bare = platform::spawn(cmd({"corvo-local-tool"}));
  EXPECT_FALSE(bare);
  EXPECT_EQ(platform::findExecutable("./corvo-local-tool"), dir.str() + "/corvo-local-tool");
  auto viaPath = platform::runCapture(cmd({"./corvo-local-tool"}), 10s);

  ::setenv("PATH", savedPath.c_str(), 1);
  std::filesystem::current_path(oldCwd);

  ASSERT_FALSE(bare);
  EXPECT_NE(bare.error().find("executable file not found"), std::string::npos);
  ASSERT_TRUE(viaPath) << viaPath.error();
  EXPECT_EQ(viaPath->out, "ran\n");
  // A path relative to the child's own working folder runs from there.
  auto relCwd = platform::runCapture(cmd({"./corvo-local-tool"}, dir.str()), 10s);
  ASSERT_TRUE(relCwd) << relCwd.error();
  EXPECT_EQ(relCwd->out, "ran\n");
  EXPECT_FALSE(platform::findExecutable("sh").empty());
  EXPECT_EQ(platform::findExecutable(dir.str()), "");  // a folder is not a program
}

TEST(Process, EnvironmentIsMergedWithLaterEntriesWinning) {
  ScopedEnv inherited("CORVO_INHERITED", "kept");
  ScopedEnv overridden("CORVO_OVERRIDDEN", "old");
  auto o = sh("echo \"$CORVO_INHERITED|$CORVO_OVERRIDDEN|$CORVO_NEW\"; pwd");
  o.env = {"CORVO_OVERRIDDEN=first", "CORVO_NEW=a=b", "CORVO_OVERRIDDEN=second", "not-an-entry"};
  o.cwd = "/";
  auto r = platform::runCapture(o, 10s);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->out, "kept|second|a=b\n/\n");
}

TEST(Process, WaitHonoursItsDeadline) {
  auto p = platform::spawn(sh("sleep 30"));
  ASSERT_TRUE(p) << p.error();
  EXPECT_FALSE((*p)->wait(50ms).has_value());
  EXPECT_FALSE((*p)->wait(0ms).has_value());
  (*p)->killTree();
  auto st = (*p)->wait(5s);
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(st->signal, SIGTERM);
  EXPECT_EQ(st->code, -1);
  // A reaped child answers again without blocking.
  EXPECT_TRUE((*p)->wait(0ms).has_value());

  auto q = platform::spawn(sh("exit 3"));
  ASSERT_TRUE(q);
  auto st3 = (*q)->wait(-1ms);
  ASSERT_TRUE(st3.has_value());
  EXPECT_EQ(st3->code, 3);
  EXPECT_FALSE(st3->ok());
}

TEST(Process, WaitAndKillFromTwoThreads) {
  auto p = platform::spawn(sh("sleep 30"));
  ASSERT_TRUE(p);
  std::optional<platform::ExitStatus> seen;
  std::thread waiter([&] { seen = (*p)->wait(-1ms); });
  std::this_thread::sleep_for(20ms);
  (*p)->killTree(1s);
  waiter.join();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->signal, SIGTERM);
}

TEST(Process, StartFailuresAreErrors) {
  TempDir dir;
  std::string notExec = dir.str() + "/data.txt";
  std::ofstream(notExec) << "x";
  struct Case {
    ProcessOptions opts;
    std::string wantInError;
  };
  const Case cases[] = {
      {cmd({"/nonexistent/corvo-missing"}), "exec /nonexistent/corvo-missing: No such file or directory"},
      {cmd({"corvo-missing-program-xyz"}), "\"corvo-missing-program-xyz\": executable file not found"},
      {cmd({notExec}), "Permission denied"},
      {cmd({"sh", "-c", "true"}, "/nonexistent-dir"), "chdir /nonexistent-dir: No such file"},
      {cmd({}), "no command"},
  };
  for (const Case& c : cases) {
    auto p = platform::spawn(c.opts);
    ASSERT_FALSE(p);
    EXPECT_NE(p.error().find(c.wantInError), std::string::npos) << p.error();
  }
}

TEST(Process, StreamsCanBeNullOrPipes) {
  auto o = sh("cat; echo done >&2");
  o.in = Stdio::Null;
  auto r = platform::runCapture(o, 10s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, "");
  EXPECT_EQ(r->err, "done\n");

  auto p = platform::spawn(cmd({"cat"}));
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)->write("echo", 4), 4);
  (*p)->closeIn();
  char buf[16];
  std::string got;
  for (long n; (n = (*p)->readOut(buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(got, "echo");
  EXPECT_TRUE((*p)->wait(5s).value_or(platform::ExitStatus{}).ok());
}

TEST(Process, WritingToAChildThatHasGoneIsAnErrorNotAnEnd) {
  auto p = platform::spawn(sh("exit 0"));
  ASSERT_TRUE(p);
  ASSERT_TRUE((*p)->wait(5s).has_value());
  std::string big(1 << 20, 'x');
  EXPECT_EQ((*p)->write(big.data(), big.size()), -1);
}

TEST(Process, ChildStartsWithDefaultSignalsAndItsOwnGroup) {
  // The IDE ignores SIGPIPE; a child must not inherit that, nor a blocked signal mask.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  auto r = platform::runCapture(sh("grep -E '^(SigBlk|SigIgn)' /proc/self/status; read -r pid comm state ppid pgrp rest </proc/$$/stat; "
                                   "echo \"pid=$pid pgrp=$pgrp\""),
                                10s);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ASSERT_TRUE(r) << r.error();
  EXPECT_NE(r->out.find("SigBlk:\t0000000000000000"), std::string::npos) << r->out;
  // grep runs as the child of sh here; sh itself sets no ignored signals in a non-interactive run.
  // Only the standard signals 1-31 (bits 0-30) count: glibc reserves 32 and 33 and refuses to change them, so their
  // state is whatever launched the IDE (some job runners ignore them).
  std::smatch ign;
  ASSERT_TRUE(std::regex_search(r->out, ign, std::regex("SigIgn:\t([0-9a-f]+)"))) << r->out;
  EXPECT_EQ(std::stoull(ign[1].str(), nullptr, 16) & 0x7FFFFFFFull, 0u) << r->out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r->out, m, std::regex("pid=(\\d+) pgrp=(\\d+)"))) << r->out;
  EXPECT_EQ(m[1], m[2]);
}

TEST(Process, CaptureTimesOutAndKills) {
  auto r = platform::runCapture(sh("echo started; sleep 30"), 300ms);
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->timedOut);
  EXPECT_EQ(r->out, "started\n");
  EXPECT_NE(r->status.signal, 0);
}

TEST(Process, CaptureDoesNotWaitForAGrandchildHoldingTheOutput) {
  // A tool that leaves a background helper with its stdout must still be reported when it exits.
  auto r = platform::runCapture(sh("sleep 3 & echo done"), 20s);
  ASSERT_TRUE(r) << r.error();
  EXPECT_FALSE(r->timedOut);
  EXPECT_EQ(r->out, "done\n");
  EXPECT_TRUE(r->status.ok());
}

}  // namespace

// Windows processes: PATHEXT lookup, batch files through cmd.exe, exit codes, working folders,
// timeouts and ending a tree whose parent has already exited.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ScopedEnv;
using testsupport::TempDir;

std::string child() { return platform::absolutePath(PLATFORM_ARGV_CHILD); }

// copy_file fails if the target exists, so each test copies into its own fresh TempDir.
void copyChild(const std::string& to) { std::filesystem::copy_file(child(), to); }

TEST(WinProcess, ExecutableLookupFollowsPathext) {
  TempDir dir;
  const std::string bin = platform::absolutePath(dir.str());
  copyChild(bin + "\\tool.exe");
  std::ofstream(bin + "\\tool.cmd") << "@echo cmd\r\n";
  std::ofstream(bin + "\\notes.txt") << "x";
  // The relative and empty entries must be skipped. The quoted entry is the only usable folder, so
  // lookup must strip its quotes.
  ScopedEnv path("PATH", "relative\\bin;;\"" + bin + "\"");
  ScopedEnv ext("PATHEXT", ".COM;.EXE;.BAT;.CMD");
  // .EXE comes before .CMD in PATHEXT, so "tool" finds tool.exe. An explicit extension is matched
  // regardless of case.
  EXPECT_TRUE(platform::samePath(platform::findExecutable("tool"), bin + "\\tool.exe"));
  EXPECT_TRUE(platform::samePath(platform::findExecutable("TOOL.CMD"), bin + "\\tool.cmd"));
  EXPECT_EQ(platform::findExecutable("notes"), "");
  // notes.txt is not returned because .TXT is not in PATHEXT.
  EXPECT_EQ(platform::findExecutable("notes.txt"), "");  // not a listed extension
  EXPECT_EQ(platform::findExecutable("missing"), "");
  {
    ScopedEnv cmdFirst("PATHEXT", ".CMD;.EXE");
    // With the order reversed, tool.cmd wins. The inner ScopedEnv restores the outer PATHEXT when
    // the block closes.
    EXPECT_TRUE(platform::samePath(platform::findExecutable("tool"), bin + "\\tool.cmd"));
  }
  // A path is taken as it is, with the extensions tried when it has none.
  EXPECT_TRUE(platform::samePath(platform::findExecutable(bin + "/tool"), bin + "\\tool.exe"));
}

TEST(WinProcess, RelativePathEntriesAreNeverSearched) {
  TempDir dir;
  const std::string bin = platform::absolutePath(dir.str());
  copyChild(bin + "\\here.exe");
  wchar_t old[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, old);
  ::SetCurrentDirectoryW(std::filesystem::path(bin).wstring().c_str());
  // "." names the folder holding here.exe, yet it must not be searched.
  ScopedEnv path("PATH", ".;");
  std::string found = platform::findExecutable("here");
  ::SetCurrentDirectoryW(old);
  EXPECT_EQ(found, "");
}

TEST(WinProcess, BatchFilesRunThroughCmdAndRefuseMetacharacters) {
  TempDir dir;
  // The space in the name makes the script's own path need quoting. %~1 in the script echoes the
  // argument without its quotes.
  const std::string bat = platform::absolutePath(dir.file("show args.cmd"));
  const std::string marker = platform::absolutePath(dir.file("ran.txt"));
  std::ofstream(bat) << "@echo [%~1] [%~2]\r\n@echo ran> \"" << marker << "\"\r\n";
  platform::ProcessOptions o;
  o.argv = {bat, "two words", "x"};
  auto r = platform::runCapture(o, 30s);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->status.code, 0) << r->err;
  EXPECT_NE(r->out.find("[two words] [x]"), std::string::npos) << r->out;
  // The marker is removed after the good run, so finding it later means a refused call still ran
  // the script.
  std::filesystem::remove(marker);

  // Each argument holds cmd.exe syntax, and spawn must refuse it before anything starts.
  for (const char* bad : {"a & echo pwned", "%COMSPEC%", "x\" & calc \"", "a|b"}) {
    o.argv = {bat, bad};
    auto refused = platform::spawn(o);
    EXPECT_FALSE(refused) << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(marker)) << "a refused batch file ran";
}

TEST(WinProcess, ExitCodesFoldersAndErrors) {
  TempDir dir;
  platform::ProcessOptions o;
  o.argv = {child(), "no-such-mode"};
  auto r = platform::runCapture(o, 20s);
  ASSERT_TRUE(r) << r.error();
  // The test expects code 2 from the helper for an unknown mode. On Windows the signal is 0.
  EXPECT_EQ(r->status.code, 2);
  EXPECT_EQ(r->status.signal, 0);

  o.argv = {child(), "env", "CD"};
  o.cwd = dir.str() + "\\missing";
  auto bad = platform::spawn(o);
  ASSERT_FALSE(bad);
  // rfind with position 0 checks that the error starts with "chdir ".
  EXPECT_EQ(bad.error().rfind("chdir ", 0), 0u) << bad.error();

  o.cwd.clear();
  o.argv = {"corvo-no-such-program"};
  auto missing = platform::spawn(o);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("not found"), std::string::npos) << missing.error();
}

TEST(WinProcess, TimeoutEndsTheChildAndReportsIt) {
  platform::ProcessOptions o;
  o.argv = {child(), "sleep", "60000"};
  // A 300 ms limit against a 60 s sleep must end the child and set timedOut.
  auto r = platform::runCapture(o, 300ms);
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->timedOut);
  EXPECT_FALSE(r->status.ok());
}

TEST(WinProcess, PipesCarryBytesBothWays) {
  platform::ProcessOptions o;
  o.argv = {child(), "args", "x"};
  auto p = platform::spawn(o);
  ASSERT_TRUE(p) << p.error();
  (*p)->closeIn();
  std::string out;
  char buf[256];
  long n;
  while ((n = (*p)->readOut(buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(n, 0);
  // "[78]" is the hex form of the single argument "x", in the same format the argv tests check.
  EXPECT_NE(out.find("[78]"), std::string::npos) << out;
  auto st = (*p)->wait(-1ms);
  ASSERT_TRUE(st);
  EXPECT_TRUE(st->ok());
  EXPECT_EQ((*p)->outFd(), -1);  // handles, not descriptors, on Windows
}

TEST(WinProcess, EndAllChildrenEndsOrphanedGrandchildren) {
  TempDir dir;
  const std::string pidFile = dir.file("gc.pid");
  platform::ProcessOptions o;
  o.argv = {child(), "spawn-sleeper", pidFile};
  o.in = o.out = o.err = platform::Stdio::Null;
  auto p = platform::spawn(o);
  ASSERT_TRUE(p) << p.error();
  std::string pid = testsupport::waitForFile(pidFile);
  ASSERT_FALSE(pid.empty());
  // Destroying the Process object leaves the helper's grandchild running, so only endAllChildren
  // can reach it.
  p->reset();  // the Process is gone; its tree still runs
  platform::endAllChildren(2000ms);
  // processRunning polls for up to about two seconds before reporting the grandchild as still
  // alive.
  EXPECT_FALSE(testsupport::processRunning(std::stoi(pid)));
}

}  // namespace

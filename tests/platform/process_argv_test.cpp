// Table tests run on Linux and Windows alike: each argument reaches the child exactly, and the
// environment is merged over the inherited one by the system's rules for names (case matters on
// Linux, not on Windows).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/support/temp_dir.h"
#include "util/strings.h"

namespace {

using namespace std::chrono_literals;

#ifdef _WIN32
// Chooses how named() below compares variable names: after ASCII lowercasing on Windows builds,
// byte for byte elsewhere.
constexpr bool kCaseBlindEnv = true;
#else
constexpr bool kCaseBlindEnv = false;
#endif

// The helper's build path is made absolute before it is used as argv[0].
std::string child() { return platform::absolutePath(PLATFORM_ARGV_CHILD); }

// Splits output on '\n' and drops one trailing '\r' per line, so CRLF output from a Windows child
// compares equal. The loop stops once i reaches the end, so a final newline adds no empty element:
// "a\r\nb\n" gives {"a", "b"}, "a\n\nb" keeps the middle "", and "" gives {}.
std::vector<std::string> lines(const std::string& out) {
  std::vector<std::string> v;
  size_t i = 0;
  while (i < out.size()) {
    size_t j = out.find('\n', i);
    if (j == std::string::npos) j = out.size();
    std::string l = out.substr(i, j - i);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    v.push_back(l);
    i = j + 1;
  }
  return v;
}

// Two lowercase hex digits per byte, in brackets: "\"" gives "[22]" and "" gives "[]". An empty
// argument therefore still yields a non-empty line, and arguments holding '\n' or '\r' survive the
// line split in lines(). Reading bytes as unsigned char keeps c >> 4 within 0..15 for bytes of
// 0x80 and above.
std::string hex(const std::string& s) {
  static const char* hx = "0123456789abcdef";
  std::string out = "[";
  for (unsigned char c : s) {
    out.push_back(hx[c >> 4]);
    out.push_back(hx[c & 15]);
  }
  return out + "]";
}

// A failed start or wait is recorded as a non-fatal failure, and a default RunResult is returned
// so the caller's own checks still run.
platform::RunResult run(std::vector<std::string> argv, std::vector<std::string> env = {}) {
  platform::ProcessOptions o;
  o.argv = std::move(argv);
  o.env = std::move(env);
  auto r = platform::runCapture(o, 20s);
  EXPECT_TRUE(r) << (r ? "" : r.error());
  return r ? *r : platform::RunResult{};
}

TEST(ProcessArgv, EveryArgumentReachesTheChildExactly) {
  const std::vector<std::string> cases = {
      "plain",
      "",
      "two words",
      "tab\there",
      "say \"hi\"",
      "\"",
      "\"\"",
      "trailing\\",
      "trailing space\\",
      "back\\\\slashes\\\\",
      "C:\\Program Files\\x\\",
      "before\\\"quote",
      "a\\\\\"b c",
      "line\nbreak",
      "  ",
      "unicode \xe4\xb8\xad\xe6\x96\x87",
      "*?[glob]$HOME%PATH%&|<>^",
  };
  // Each case follows the "args" mode word, so output line i is expected to describe cases[i].
  std::vector<std::string> argv = {child(), "args"};
  argv.insert(argv.end(), cases.begin(), cases.end());
  platform::RunResult r = run(argv);
  ASSERT_TRUE(r.status.ok()) << r.err;
  std::vector<std::string> got = lines(r.out);
  // Checked first because got[i] is indexed below. An argument split or merged by faulty quoting
  // would change the count.
  ASSERT_EQ(got.size(), cases.size()) << r.out;
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(got[i], hex(cases[i])) << "argument " << i << ": " << cases[i];
}

TEST(ProcessArgv, LaterEnvironmentEntriesWinByTheSystemsNameRules) {
  // Set in this process so the child inherits it. ScopedEnv restores the old value when the test
  // ends.
  testsupport::ScopedEnv inherited("CORVO_T_INHERITED", "parent");
  platform::RunResult r = run({child(), "envdump"},
                              {"CORVO_T_SAME=first", "CORVO_T_SAME=second", "corvo_t_case=lower", "CORVO_T_CASE=upper",
                               "corvo_t_inherited=child", "CORVO_T_EMPTY=", "=ignored", "no-equals-sign"});
  ASSERT_TRUE(r.status.ok()) << r.err;
  std::vector<std::string> env = lines(r.out);
  auto named = [&](const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& e : env) {
      // Searching from index 1 lets a name that itself begins with '=' keep it. An entry with no
      // later '=' is skipped.
      size_t eq = e.find('=', 1);
      if (eq == std::string::npos) continue;
      std::string n = e.substr(0, eq);
      bool match = kCaseBlindEnv ? util::toLowerAscii(n) == util::toLowerAscii(name) : n == name;
      if (match) found.push_back(e);
    }
    // Sorted so the checks do not depend on the order in which the child lists its environment.
    std::sort(found.begin(), found.end());
    return found;
  };
  // Two entries with one name: only the later value reaches the child.
  EXPECT_EQ(named("CORVO_T_SAME"), std::vector<std::string>{"CORVO_T_SAME=second"});
  EXPECT_EQ(named("CORVO_T_EMPTY"), std::vector<std::string>{"CORVO_T_EMPTY="});
  // Names that differ only in case are one variable here. The later entry wins with both its value
  // and its spelling, even over an inherited variable.
  if (kCaseBlindEnv) {
    EXPECT_EQ(named("CORVO_T_CASE"), std::vector<std::string>{"CORVO_T_CASE=upper"});
    EXPECT_EQ(named("CORVO_T_INHERITED"), std::vector<std::string>{"corvo_t_inherited=child"});
  } else {
    // Here each spelling is its own variable, and the inherited one keeps the parent's value.
    EXPECT_EQ(named("CORVO_T_CASE"), std::vector<std::string>{"CORVO_T_CASE=upper"});
    EXPECT_EQ(named("corvo_t_case"), std::vector<std::string>{"corvo_t_case=lower"});
    EXPECT_EQ(named("CORVO_T_INHERITED"), std::vector<std::string>{"CORVO_T_INHERITED=parent"});
    EXPECT_EQ(named("corvo_t_inherited"), std::vector<std::string>{"corvo_t_inherited=child"});
  }
  // An entry with no '=' must never reach the child.
  for (const std::string& e : env) EXPECT_NE(e, "no-equals-sign");
}

TEST(ProcessArgv, KillTreeEndsTheGrandchildToo) {
  testsupport::TempDir dir;
  const std::string pidFile = dir.file("grandchild.pid");
  platform::ProcessOptions o;
  o.argv = {child(), "spawn-sleeper", pidFile};
  // Nothing is piped, so the test has nothing to read while the tree runs.
  o.in = o.out = o.err = platform::Stdio::Null;
  auto p = platform::spawn(o);
  ASSERT_TRUE(p) << p.error();
  // Returns "" after about five seconds if the helper never writes the file, which the next
  // assertion catches.
  std::string pid = testsupport::waitForFile(pidFile);
  ASSERT_FALSE(pid.empty());
  (*p)->killTree(2000ms);
  auto st = (*p)->wait(5000ms);
  ASSERT_TRUE(st.has_value());
  EXPECT_FALSE(st->ok());
  // processRunning polls for up to about two seconds before it reports the grandchild as still
  // running.
  EXPECT_FALSE(testsupport::processRunning(std::stoi(pid))) << "grandchild " << pid << " still runs";
  // Ending it again after it has gone is harmless and reports the same end.
  (*p)->killTree(100ms);
  // With a zero wait, the status already recorded must come back at once.
  auto again = (*p)->wait(0ms);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->code, st->code);
  EXPECT_EQ(again->signal, st->signal);
}

}  // namespace

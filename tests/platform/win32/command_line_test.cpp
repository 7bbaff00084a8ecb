// The command line quoting table and the batch-file rules, checked on the strings themselves; the
// round trip through a real child is in process_argv_test.cpp.
#include <gtest/gtest.h>

#include "platform/win32/command_line.h"

namespace {

using platform::win::commandLineFor;
using platform::win::quoteArgument;

TEST(WinCommandLine, QuotingTable) {
  struct Case {
    std::wstring in, want;
  };
  const Case cases[] = {
      {L"plain", L"plain"},
      {L"", L"\"\""},
      {L"two words", L"\"two words\""},
      {L"a\"b", L"\"a\\\"b\""},
      {L"trail\\", L"trail\\"},              // no quotes needed: backslashes stay as they are
      {L"tr ail\\", L"\"tr ail\\\\\""},       // before the closing quote they are doubled
      {L"a\\\"b", L"\"a\\\\\\\"b\""},         // before an inner quote: doubled plus one
      {L"a\\\\b c", L"\"a\\\\b c\""},         // elsewhere untouched
      {L"tab\t", L"\"tab\t\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoteArgument(c.in), c.want);
}

TEST(WinCommandLine, BatchFilesGoThroughCmdAndRefuseItsSyntax) {
  auto ok = commandLineFor("C:\\tools\\build.cmd", {"build", "two words", "plain", ""});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_NE(ok->application.find(L"cmd.exe"), std::wstring::npos);
  EXPECT_EQ(ok->line, L"cmd.exe /d /v:off /s /c \"\"C:\\tools\\build.cmd\" \"two words\" plain \"\"\"");
  for (const char* bad : {"a&b", "a|b", "a<b", "a>b", "a^b", "%PATH%", "say \"x\"", "!x!", "line\nbreak", "cr\r"}) {
    auto r = commandLineFor("C:\\tools\\run.BAT", {"run", bad});
    EXPECT_FALSE(r) << bad;
    if (!r) {
      EXPECT_NE(r.error().find("cmd.exe"), std::string::npos) << r.error();
    }
  }
  EXPECT_FALSE(commandLineFor("C:\\odd&name\\run.cmd", {"run"}));
  // The same characters are plain data for a program that splits its own command line.
  auto exe = commandLineFor("C:\\tools\\tool.exe", {"tool", "a&b|c", "%PATH%"});
  ASSERT_TRUE(exe);
  EXPECT_EQ(exe->line, L"\"tool\" a&b|c %PATH%");
}

TEST(WinCommandLine, EnvironmentMergeIgnoresCaseAndSorts) {
  auto env = platform::win::mergedEnvironment({L"Path=C:\\a", L"=C:=C:\\w", L"TEMP=x", L"zeta=1"},
                                              {"PATH=C:\\b", "temp=y", "New=v", "bad", "=X=y"});
  const std::vector<std::wstring> want = {L"=C:=C:\\w", L"New=v", L"PATH=C:\\b", L"temp=y", L"zeta=1"};
  EXPECT_EQ(env, want);
}

}  // namespace

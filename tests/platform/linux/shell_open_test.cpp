/*
 * Checks opening files, revealing them and opening URLs without a real desktop. Each test puts
 * fake `xdg-open` or `gdbus` scripts on a PATH that holds nothing else, then reads back the
 * arguments they were given. An empty PATH shows what happens when no helper can be found.
 */
#include "platform/shell_open.h"

#include <gtest/gtest.h>

#include "platform/support/temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// Fake desktop helpers that write their arguments, one per line, to a record file.
std::string recorder(const TempDir& dir, const std::string& name, int exitCode) {
  // Arguments go to a temporary file first and are then moved into place, so a test waiting for
  // the record never reads it half written. Writing one line per argument shows whether a name
  // with spaces arrived whole.
  return dir.script(name, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + dir.file(name + ".args.tmp") +
                              "; /bin/mv " + dir.file(name + ".args.tmp") + " " + dir.file(name + ".args") +
                              "; exit " + std::to_string(exitCode));
}

TEST(ShellOpen, OpenPassesTheAbsolutePathAsOneArgument) {
  TempDir tools;
  recorder(tools, "xdg-open", 0);
  ScopedEnv path("PATH", tools.str());
  // A name that looks like an option and holds spaces and quotes stays one harmless argument.
  const std::string name = "/tmp/-x 'a' $(b).txt";
  ASSERT_TRUE(platform::openWithDefaultApp(name));
  // Exactly one line equal to the name means the path reached the helper as a single argument, not
  // split and not read as an option.
  EXPECT_EQ(testsupport::waitForFile(tools.file("xdg-open.args")), name + "\n");
}

TEST(ShellOpen, RevealAsksTheFileManagerWithAnEncodedUri) {
  TempDir tools;
  recorder(tools, "gdbus", 0);
  recorder(tools, "xdg-open", 0);
  ScopedEnv path("PATH", tools.str());
  ASSERT_TRUE(platform::revealInFileManager("/w/a b/it's,x.go"));
  std::string args = testsupport::waitForFile(tools.file("gdbus.args"));
  // The item is sent as a file URI inside an array literal, with a space encoded as %20, an
  // apostrophe as %27 and a comma as %2C.
  EXPECT_NE(args.find("org.freedesktop.FileManager1.ShowItems\n['file:///w/a%20b/it%27s%2Cx.go']\n"),
            std::string::npos)
      << args;
}

TEST(ShellOpen, RevealFallsBackToOpeningTheFolder) {
  TempDir tools;
  recorder(tools, "gdbus", 1);  // no file manager on the bus
  recorder(tools, "xdg-open", 0);
  ScopedEnv path("PATH", tools.str());
  ASSERT_TRUE(platform::revealInFileManager("/w/src/main.go"));
  // When the bus call fails, the parent folder of the file is opened instead of the file itself.
  EXPECT_EQ(testsupport::waitForFile(tools.file("xdg-open.args")), "/w/src\n");
}

TEST(ShellOpen, MissingHelpersAndForeignSchemesAreErrors) {
  TempDir empty;
  ScopedEnv path("PATH", empty.str());
  EXPECT_FALSE(platform::openWithDefaultApp("/w/a.txt"));
  EXPECT_FALSE(platform::revealInFileManager("/w/a.txt"));
  EXPECT_FALSE(platform::openUrl("https://example.com"));
  // These addresses are refused with their own message rather than the missing-helper error, so a
  // non-web scheme or an option-like string is never handed on.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "--help", "ssh://host"}) {
    auto st = platform::openUrl(url);
    ASSERT_FALSE(st);
    EXPECT_NE(st.error().find("not a web or mail address"), std::string::npos) << url;
  }
}

}  // namespace

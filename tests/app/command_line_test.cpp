// The command line at start: the first folder is the workspace (else the first file's folder), every
// file opens in a tab in the order given, a relative file that is not in the working folder is looked
// for in the workspace, and paths that cannot be opened are named in one message in the interface
// language instead of being dropped silently.
#include <tuple>

#include "app/command_line/command_line.h"
#include "docs_harness.h"

namespace docs_test {
namespace {

using app::ArgProblem;

struct Expect {
  std::vector<std::string> args;
  std::string workspace;               // relative to the temporary folder; "-" for none
  std::vector<std::string> files;      // relative to the temporary folder
  std::vector<std::pair<ArgProblem, std::string>> badArgs;
  app::OpenMode mode = app::OpenMode::Normal;
};

TEST(CommandLine, WorkspaceFilesAndProblemsFromTheArguments) {
  spine_test::TempDir t;
  for (const char* d : {"proj", "other"}) std::filesystem::create_directories(t.str(d));
  for (const char* f : {"a.go", "b.go", "proj/main.go", "-dash.go"}) writeAll(t.str(f), "package a\n");
  ::mkfifo(t.str("pipe").c_str(), 0600);
  const Expect cases[] = {
      {{}, "-", {}, {}},
      {{"proj"}, "proj", {}, {}},
      {{"a.go"}, "", {"a.go"}, {}},
      {{"a.go", "b.go"}, "", {"a.go", "b.go"}, {}},
      {{"missing.go"}, "-", {}, {{ArgProblem::Missing, "missing.go"}}},
      {{"proj", "main.go"}, "proj", {"proj/main.go"}, {}},
      {{"a.go", "proj"}, "proj", {"a.go"}, {}},
      {{"proj", "other"}, "proj", {}, {{ArgProblem::ExtraFolder, "other"}}},
      {{"missing.go", "a.go", "gone/x.go"}, "", {"a.go"},
       {{ArgProblem::Missing, "missing.go"}, {ArgProblem::Missing, "gone/x.go"}}},
      // Viewing a file keeps the last workspace rather than opening the file's folder.
      {{"--view", "a.go"}, "-", {"a.go"}, {}, app::OpenMode::ViewOnly},
      {{"--new-window", "proj"}, "proj", {}, {}},
      {{"-x", "a.go"}, "", {"a.go"}, {{ArgProblem::UnknownOption, "-x"}}},
      {{"--", "-dash.go"}, "", {"-dash.go"}, {}},
      {{"pipe"}, "-", {}, {{ArgProblem::NotFileOrFolder, "pipe"}}},
      {{t.str("proj/main.go")}, "proj", {"proj/main.go"}, {}},
  };
  for (const Expect& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    app::CommandLinePlan plan = app::planCommandLine(c.args, t.str());
    EXPECT_EQ(plan.workspace, c.workspace == "-" ? "" : c.workspace.empty() ? t.str() : t.str(c.workspace)) << label;
    std::vector<std::string> files;
    for (const auto& f : c.files) files.push_back(t.str(f));
    EXPECT_EQ(plan.files, files) << label;
    std::vector<std::pair<ArgProblem, std::string>> badArgs;
    for (const auto& i : plan.badArgs) badArgs.push_back({i.problem, i.arg});
    EXPECT_EQ(badArgs, c.badArgs) << label;
    EXPECT_EQ(plan.mode, c.mode) << label;
  }
}

TEST(CommandLine, ProblemsAreOneMessageNamingEachPathInTheInterfaceLanguage) {
  const std::vector<app::BadArg> badArgs = {{ArgProblem::Missing, "missing.go", ""},
                                             {ArgProblem::ExtraFolder, "other", ""},
                                             {ArgProblem::Unreadable, "locked", "Permission denied"}};
  ASSERT_TRUE(i18n::SetLang("en"));
  std::string en = app::describeBadArgs(badArgs);
  EXPECT_NE(en.find("missing.go does not exist"), std::string::npos) << en;
  EXPECT_NE(en.find("other"), std::string::npos) << en;
  EXPECT_NE(en.find("locked"), std::string::npos) << en;
  EXPECT_NE(en.find("Permission denied"), std::string::npos) << en;
  ASSERT_TRUE(i18n::SetLang("zh-CN"));
  std::string zh = app::describeBadArgs(badArgs);
  EXPECT_NE(zh.find("missing.go 不存在"), std::string::npos) << zh;
  EXPECT_EQ(zh.find("does not exist"), std::string::npos) << zh;
}

TEST(CommandLine, MissingFileIsSaidInTheWindowAndEveryFileOpens) {
  Harness h("en");
  h.a->root.clear();
  const std::string a = h.file("a.go", "package a\n"), b = h.file("b.go", "package b\n");
  app::openFromArgs(*h.a, {h.path("missing.go"), a, b});
  h.a->services.events.started.emit();
  ASSERT_TRUE(h.until([&] { return h.a->docs.size() == 2; }));
  EXPECT_EQ(h.a->root, h.work.str());
  EXPECT_EQ(h.a->docs[0]->path, a);
  EXPECT_EQ(h.a->docs[1]->path, b);
  ASSERT_TRUE(h.until([] { return ui::queuedMessages() == 1; }));
  bool named = false;
  for (const auto& item : ui::probe::lastFrame())
    named = named || item.text.find("missing.go does not exist") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST(CommandLine, OnlyMissingPathsLeaveTheWelcomeViewWithAMessage) {
  for (const auto& [lang, ok, other] : {std::tuple{"en", "OK", "确定"}, std::tuple{"zh-CN", "确定", "OK"}}) {
    SCOPED_TRACE(lang);
    Harness h(lang);
    h.a->root.clear();
    app::openFromArgs(*h.a, {h.path("missing.go")});
    h.a->services.events.started.emit();
    ASSERT_TRUE(h.until([] { return ui::queuedMessages() == 1; }));
    EXPECT_TRUE(h.a->root.empty());
    EXPECT_TRUE(h.a->docs.empty());
    // The message's only button speaks the interface language too.
    h.host.frames(2);
    EXPECT_TRUE(Harness::shown(ok));
    EXPECT_FALSE(Harness::shown(other));
  }
}

}  // namespace
}  // namespace docs_test

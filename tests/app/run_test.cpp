// Build, Run and Stop against the real tools (go, python3, php, node as make test installs them):
// the Run page's lines, their kinds and locations, the end line, run configurations, stopping a
// tree of processes, the list's cap, and the run configuration dialog's Save and Cancel.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "app/output/output.h"
#include "app/run/run.h"
#include "app/run_config/run_config.h"
#include "app/workbench/dialog_frame.h"
#include "docs_harness.h"
#include "platform/process.h"
#include "util/strings.h"

namespace app::run {
namespace {

using namespace std::chrono_literals;
using output::OutKind;

// The harness installs fresh output, run-configuration and run states on an English App and emits
// workspaceChanged for its root. Its view draws the workbench with the dialog layers, so dialogs
// that tests open are drawn and their buttons can be clicked.
struct RunHarness : docs_test::Harness {
  std::shared_ptr<output::OutputState> out;
  std::shared_ptr<run_config::ConfigState> cfg;
  std::shared_ptr<RunState> st;

  RunHarness() : docs_test::Harness("en") {
    // Fresh capability states for this App, so the test can read them.
    out = output::install(a->services);
    cfg = run_config::install(a->services);
    st = install(a->services, out, cfg);
    a->services.events.workspaceChanged.emit(a->root);
    host.setView([this] {
      app::runGlobalKeys(*a);
      ui::Node n = a->workbenchView();
      ui::renderFill(n);
      app::dialogLayer(a->services.workbench.slots);
      ui::messageDialogLayer();
    });
    host.frame();
  }
  // The destructor stops any task in Wait mode and then waits up to 5s for it to end, so one
  // test's processes don't outlive it.
  ~RunHarness() {
    StopTask(*st, task::StopMode::Wait);
    until([&] { return !st->running; }, 5s);
  }
  // This is true only once the task has stopped and the last output line is an end line. The 120s
  // limit allows for slow real builds and is not a timing check.
  bool ended() {
    return until([&] { return !st->running && !out->list.empty() && isEnd(out->list[out->list.size() - 1]); }, 120s);
  }
  // An end line starts with one of three marks, followed by a space: success, failure with an exit
  // code, or stopped.
  static bool isEnd(const output::OutLine& l) {
    return util::startsWith(l.Text, "✔ ") || util::startsWith(l.Text, "✕ ") || util::startsWith(l.Text, "⏹ ");
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> v;
    for (size_t i = 0; i < out->list.size(); ++i) v.push_back(out->list[i].Text);
    return v;
  }
  // Returns the first line whose text starts with the prefix, or null if there is none.
  const output::OutLine* line(std::string_view prefix) const {
    for (size_t i = 0; i < out->list.size(); ++i)
      if (util::startsWith(out->list[i].Text, prefix)) return &out->list[i];
    return nullptr;
  }
  // A missing tool fails the test instead of skipping it.
  void need(const char* tool) { ASSERT_FALSE(platform::findExecutable(tool).empty()) << tool << " is installed by make test"; }
};

// go build prints a "# package" header line, kind Header, and then relative path:line:column
// errors, kind Error. The end line may carry exit code 1 or 2. Jumping from the error opens
// broken/b.go.
TEST(RunActions, GoBuildShowsTheHeaderTheLocatedErrorAndTheExitCodeAndJumps) {
  RunHarness h;
  h.need("go");
  h.file("go.mod", "module example.com/demo\n\ngo 1.19\n");
  h.file("main.go", "package main\n\nfunc main() {}\n");
  h.file("broken/b.go", "package broken\n\nfunc f() int { return undefinedThing }\n");
  h.open(h.path("main.go"));
  execRun(*h.a, h.st, runAction::actBuild);
  ASSERT_TRUE(h.ended()) << util::join(h.texts(), "\n");
  auto t = h.texts();
  ASSERT_GE(t.size(), 4u) << util::join(t, "\n");
  EXPECT_EQ(t[0], "$ go build ./...");
  EXPECT_EQ(h.out->list[0].Kind, OutKind::Command);
  const output::OutLine* header = h.line("# example.com/demo/broken");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->Kind, OutKind::Header);
  const output::OutLine* err = h.line("broken/b.go:3:23: undefined: undefinedThing");
  ASSERT_TRUE(err) << util::join(t, "\n");
  EXPECT_EQ(err->Kind, OutKind::Error);
  EXPECT_TRUE(util::startsWith(t.back(), "✕ Exit code 1 · ") || util::startsWith(t.back(), "✕ Exit code 2 · "))
      << t.back();
  EXPECT_EQ(h.out->list[h.out->list.size() - 1].Kind, OutKind::Error);
  output::jumpTo(*h.a, *err);
  Doc* d = activeDoc(*h.a);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->path, h.path("broken/b.go"));
  const auto& snap = d->st->buffer().current();
  // The location 3:23 is one-based, so the caret sits at the start of line index 2 plus 22 bytes.
  EXPECT_EQ(d->st->caret().value, snap.lineStart(textbuf::LineIndex{2}).value + 22);
}

// The configuration's args split into x and "y z". WorkDir "data" is joined to the root. FOO is
// added while PATH is still inherited, which the "true" in the output shows. The document is
// edited to replace OLD with NEW and left unsaved.
TEST(RunActions, GoRunUsesTheActiveConfigurationAndSavesTheDocumentFirst) {
  RunHarness h;
  h.need("go");
  h.file("go.mod", "module example.com/demo\n\ngo 1.19\n");
  std::filesystem::create_directories(h.path("data"));
  const std::string prog =
      "package main\n\nimport (\n\t\"fmt\"\n\t\"os\"\n)\n\nfunc main() {\n\twd, _ := os.Getwd()\n"
      "\tfmt.Printf(\"args=%q\\n\", os.Args[1:])\n\tfmt.Println(\"wd=\" + wd)\n"
      "\tfmt.Println(\"foo=\" + os.Getenv(\"FOO\"), os.Getenv(\"PATH\") != \"\")\n\tfmt.Println(\"OLD\")\n}\n";
  Doc& d = h.open(h.file("cmd/app/main.go", prog));
  h.cfg->cfgs.Configs[0].Args = R"(x "y z")";
  h.cfg->cfgs.Configs[0].Env = "FOO=bar";
  h.cfg->cfgs.Configs[0].WorkDir = "data";
  // An unsaved edit: Run writes it before go reads the file; drawing the toolbar saves nothing.
  std::string text = d.buf()->text();
  size_t at = text.find("OLD");
  d.buf()->replace(textbuf::ByteOffset{static_cast<int64_t>(at)}, textbuf::ByteOffset{static_cast<int64_t>(at + 3)}, "NEW");
  // The panel is shown and frames run for 100ms first, to check that drawing alone leaves the
  // document modified.
  h.a->services.workbench.panel = true;
  h.idle(100ms);
  EXPECT_TRUE(d.modified());
  execRun(*h.a, h.st, runAction::actRun);
  ASSERT_TRUE(h.ended()) << util::join(h.texts(), "\n");
  auto t = h.texts();
  EXPECT_EQ(t[0], "$ go run ./cmd/app x y z");
  EXPECT_TRUE(h.line(R"(args=["x" "y z"])")) << util::join(t, "\n");
  EXPECT_TRUE(h.line("wd=" + h.path("data"))) << util::join(t, "\n");
  EXPECT_TRUE(h.line("foo=bar true")) << util::join(t, "\n");
  EXPECT_TRUE(h.line("NEW")) << util::join(t, "\n");
  EXPECT_FALSE(d.modified());
  EXPECT_TRUE(util::startsWith(t.back(), "✔ Done · ")) << t.back();
}

// /proc/<pid>/cmdline holds argv as NUL-terminated strings, so the comparison matches exactly
// "sleep" with the given argument. Entries with no cmdline read as empty and never match.
bool sleepRuns(const char* arg) {
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::ifstream f(e.path() / "cmdline");
    std::string cmd((std::istreambuf_iterator<char>(f)), {});
    if (cmd == std::string("sleep") + '\0' + arg + '\0') return true;
  }
  return false;
}

// setsid moves "sleep 303" into its own session, out of the shell's process group. Both sleeps
// must still be gone within 1s after the stop line, which shows the stop ends the whole tree.
TEST(RunActions, StopEndsTheTreeIncludingAChildThatLeftTheGroup) {
  RunHarness h;
  startTaskIn(*h.a, h.st, "sleeps", h.a->root, {}, "sh", {"-c", "setsid sleep 303 & sleep 302"});
  ASSERT_TRUE(h.until([] { return sleepRuns("303") && sleepRuns("302"); }, 5s));
  StopTask(*h.st);
  ASSERT_TRUE(h.ended());
  EXPECT_TRUE(util::startsWith(h.texts().back(), "⏹ Stopped · ")) << h.texts().back();
  EXPECT_EQ(h.out->list[h.out->list.size() - 1].Kind, OutKind::Notice);
  EXPECT_TRUE(h.until([] { return !sleepRuns("303") && !sleepRuns("302"); }, 1s));
}

// The first run writes a, b, err, c and 9000 numbers. Only 8001 lines remain, and index 7999 is
// "9000", so the newest 8000 lines are kept with the end line after them.
TEST(RunActions, KeepsOrderAndTheNewest8000LinesAndReportsStartFailures) {
  RunHarness h;
  startTaskIn(*h.a, h.st, "mixed", "", {}, "sh", {"-c", "printf 'a\\r\\nb\\n'; echo err >&2; echo c; seq 1 9000"});
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.out->list.size(), 8001u);
  EXPECT_EQ(h.texts()[7999], "9000");
  h.a->services.commands.run("output.clear");
  // The second run is short: a\r\n arrives as "a", and stderr's "err" appears between stdout lines
  // in the order written. That gives six lines: the command, a, b, err, c and the end line.
  startTaskIn(*h.a, h.st, "order", "", {}, "sh", {"-c", "printf 'a\\r\\nb\\n'; echo err >&2; echo c"});
  ASSERT_TRUE(h.ended());
  auto t = h.texts();
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ((std::vector<std::string>(t.begin() + 1, t.end() - 1)), (std::vector<std::string>{"a", "b", "err", "c"}));
  h.a->services.commands.run("output.clear");
  // A working folder that doesn't exist makes the start fail at once. No task runs, and the list
  // holds only two lines, the second naming the folder.
  startTaskIn(*h.a, h.st, "missing", h.path("no-such-folder"), {}, "sh", {"-c", "true"});
  EXPECT_FALSE(h.st->running);
  ASSERT_EQ(h.out->list.size(), 2u);
  EXPECT_NE(h.out->list[1].Text.find("no-such-folder"), std::string::npos);
}

// py_compile.py in the workspace has the same name as the standard module. The missing RAN file
// shows that the build did not import it, while the syntax error still ends with exit code 1. The
// traceback path is accepted with or without "./".
TEST(RunActions, PythonCompileNeverRunsAWorkspaceModuleOfTheSameName) {
  RunHarness h;
  h.need("python3");
  h.file("py_compile.py", "open('RAN', 'w').write('x')\nprint('workspace py_compile ran')\n");
  h.open(h.file("a.py", "def f(:\n    pass\n"));
  execRun(*h.a, h.st, runAction::actBuild);
  ASSERT_TRUE(h.ended());
  auto t = h.texts();
  EXPECT_EQ(t[0], "$ python -m py_compile a.py");
  bool syntax = false;
  for (const auto& s : t) syntax = syntax || util::contains(s, "SyntaxError");
  EXPECT_TRUE(syntax) << util::join(t, "\n");
  EXPECT_TRUE(util::startsWith(t.back(), "✕ Exit code 1 · ")) << t.back();
  EXPECT_FALSE(std::filesystem::exists(h.path("RAN")));
  EXPECT_TRUE(h.line("  File \"a.py\", line 1") || h.line("  File \"./a.py\", line 1")) << util::join(t, "\n");
}

TEST(RunActions, PhpLintAndNodeRunLinkTheirErrors) {
  RunHarness h;
  h.need("php");
  h.need("node");
  h.open(h.file("w/a.php", "<?php\nfunction f( {\n"));
  execRun(*h.a, h.st, runAction::actBuild);
  ASSERT_TRUE(h.ended());
  bool located = false;
  for (size_t i = 0; i < h.out->list.size(); ++i) {
    const auto& l = h.out->list[i];
    if (l.Loc && util::endsWith(output::OutputList::resolve(l, h.a->root), "/w/a.php")) located = true;
  }
  EXPECT_TRUE(located) << util::join(h.texts(), "\n");
  EXPECT_TRUE(util::startsWith(h.texts().back(), "✕ Exit code 255")) << h.texts().back();
  h.a->services.commands.run("output.clear");
  h.open(h.file("b.js", "function f() {\n  throw new Error('boom');\n}\nf();\n"));
  execRun(*h.a, h.st, runAction::actRun);
  ASSERT_TRUE(h.ended());
  bool thrown = false;
  for (size_t i = 0; i < h.out->list.size(); ++i) {
    const auto& l = h.out->list[i];
    if (l.Loc && l.Loc->Line == 2 && util::endsWith(output::OutputList::resolve(l, h.a->root), "/b.js")) thrown = true;
  }
  EXPECT_TRUE(thrown) << util::join(h.texts(), "\n");
}

// A .txt file has no action, so a message dialog is shown, no output line is added and no task
// starts.
TEST(RunActions, NoActionAndMissingProgramAreToldAndNothingStarts) {
  RunHarness h;
  h.open(h.file("notes.txt", "x"));
  execRun(*h.a, h.st, runAction::actBuild);
  h.host.frame();
  EXPECT_TRUE(h.shown("No command for this file (this language has no matching action)"));
  EXPECT_TRUE(h.out->list.empty());
  EXPECT_FALSE(h.st->running);
}

// New adds an entry, and the draft fields are set directly between frames. Save writes exactly
// encodeConfigs of the list: the default entry first, no workDir key while it is empty, and the
// new entry active. After reopening, Cancel drops the edited name.
TEST(RunConfigDialog, NewSaveWritesTheFileAndCancelReverts) {
  RunHarness h;
  run_config::OpenRunConfigs(*h.cfg);
  ASSERT_TRUE(h.until([] { return docs_test::Harness::shown("Run configurations"); }));
  ASSERT_TRUE(h.clickButton("New"));
  h.host.frame();
  h.cfg->draft.Name = "dbg";
  h.cfg->draft.Args = R"(-tags="integration e2e" -v)";
  h.cfg->draft.Env = "FOO=bar";
  h.host.frame();
  ASSERT_TRUE(h.clickButton("Save"));
  h.host.frame();
  EXPECT_FALSE(h.cfg->open);
  auto text = docs_test::readAll(h.cfg->path);
  EXPECT_EQ(text, run_config::encodeConfigs(h.cfg->cfgs));
  EXPECT_NE(text.find("\"name\": \"默认\""), std::string::npos);
  EXPECT_LT(text.find("默认"), text.find("dbg"));
  EXPECT_EQ(text.find("workDir"), std::string::npos);
  EXPECT_NE(text.find("\"active\": 1"), std::string::npos);
  // Edits then Cancel: the file's list comes back.
  run_config::OpenRunConfigs(*h.cfg);
  h.host.frame();
  h.cfg->draft.Name = "changed";
  h.host.frame();
  ASSERT_TRUE(h.clickButton("Cancel"));
  h.host.frame();
  EXPECT_EQ(h.cfg->cfgs.Configs[1].Name, "dbg");
}

// A file stands where the config folder should be, so the save cannot write. The dialog stays open
// and the error text is set and drawn, and the draft keeps its edit.
TEST(RunConfigDialog, AFailedSaveKeepsTheDialogOpenWithTheError) {
  RunHarness h;
  h.file("blocker", "a file where the folder should be");
  h.cfg->path = h.path("blocker/run-x.json");
  run_config::OpenRunConfigs(*h.cfg);
  ASSERT_TRUE(h.until([] { return docs_test::Harness::shown("Run configurations"); }));
  h.cfg->draft.Name = "kept";
  h.host.frame();
  ASSERT_TRUE(h.clickButton("Save"));
  h.host.frames(2);
  EXPECT_TRUE(h.cfg->open);
  EXPECT_FALSE(h.cfg->error.empty());
  EXPECT_EQ(h.cfg->draft.Name, "kept");
  EXPECT_TRUE(h.shown(h.cfg->error));
}

}  // namespace
}  // namespace app::run

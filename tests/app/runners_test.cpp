// The runner table on fixture folders: for each language and action, the label, the program and the
// arguments, and where no action exists.
#include "app/run/runners.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/process.h"
#include "support/spine_env.h"

namespace app::run {
namespace {

using spine_test::TempDir;
using spine_test::writeAll;
using V = std::vector<std::string>;

// Creates the parent folders, writes the text and returns the full path.
std::string put(const TempDir& d, const std::string& rel, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(d.str(rel)).parent_path());
  writeAll(d.str(rel), text);
  return d.str(rel);
}

// A label of nullopt means runnerCmd must return no command for that action.
struct Want {
  runAction act;
  std::optional<std::string> label;  // nullopt: no action
  std::string name;
  V args;
};

// For each wanted action, there must be a command exactly when a label is given. Then the label
// (the text shown), name (the program) and args are compared. SCOPED_TRACE names the action and
// file in failures. The ASSERT returns from check at the first mismatch, so later wants go
// unchecked.
void check(const RunInput& in, const std::vector<Want>& wants) {
  for (const Want& w : wants) {
    auto c = runnerCmd(w.act, in);
    SCOPED_TRACE(std::string(titleKey(w.act)) + " " + in.activePath);
    ASSERT_EQ(c.has_value(), w.label.has_value());
    if (!c) continue;
    EXPECT_EQ(c->label, *w.label);
    EXPECT_EQ(c->name, w.name);
    EXPECT_EQ(c->args, w.args);
  }
}

// Build and test cover the whole module with ./... . Run takes the folder of the active
// main-package file: the label shows ./cmd/app, but the args carry its absolute path. The
// configuration's split args follow, with dir root/data and the env map.
TEST(Runners, Go) {
  TempDir d;
  put(d, "go.mod", "module example.com/demo\n\ngo 1.19\n");
  const std::string mainText = "// Command app.\n\npackage main\n\nfunc main() {}\n";
  RunInput in{.root = d.str(), .activePath = put(d, "cmd/app/main.go", mainText), .activeText = mainText};
  in.cfg.Args = R"(x "y z")";
  in.cfg.WorkDir = "data";
  in.cfg.Env = "FOO=bar";
  check(in, {{runAction::actBuild, "go build ./...", "go", {"build", "./..."}},
             {runAction::actTest, "go test ./...", "go", {"test", "./..."}},
             {runAction::actRun, "go run ./cmd/app x y z", "go", {"run", d.str("cmd/app"), "x", "y z"}}});
  auto run = runnerCmd(runAction::actRun, in);
  EXPECT_EQ(run->dir, d.str("data"));
  EXPECT_EQ(run->env, (std::map<std::string, std::string>{{"FOO", "bar"}}));
  // Not a main package, a test file, or no document: the root.
  for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
           {d.str("lib/l.go"), "package lib\nfunc main() {}\n"},
           {d.str("cmd/app/main_test.go"), mainText},
           {"", ""}}) {
    RunInput o{.root = d.str(), .activePath = path, .activeText = text};
    check(o, {{runAction::actRun, "go run .", "go", {"run", d.str()}}});
  }
  // With go.mod in the root, even a .txt file is given the go runner.
  EXPECT_EQ(runnerFor({.root = d.str(), .activePath = d.str("notes.txt")}), "go");
}

// Executable mode 0755 is set on the local node_modules/.bin/tsc, which is chosen over any other.
// Labels show only the file's base name, while args carry its path from the root: "src/-a.ts", or
// "./-b.js" at the top. This keeps a leading dash from reading as an option. node and npm are
// expected as full paths when they are found.
TEST(Runners, TypeScriptPrefersLocalToolsAndPassesThePath) {
  TempDir d;
  const std::string tsc = put(d, "node_modules/.bin/tsc", "#!/bin/sh\n");
  ::chmod(tsc.c_str(), 0755);
  put(d, "package.json", R"({"scripts":{"test":"node t.js"}})");
  RunInput in{.root = d.str(), .activePath = put(d, "src/-a.ts", "")};
  const std::string node = platform::findExecutable("node").empty() ? "node" : platform::findExecutable("node");
  const std::string npm = platform::findExecutable("npm").empty() ? "npm" : platform::findExecutable("npm");
  check(in, {{runAction::actBuild, "tsc --noEmit -a.ts", tsc, {"--noEmit", "src/-a.ts"}},
             {runAction::actRun, "node -a.ts", node, {"src/-a.ts"}},
             {runAction::actTest, "npm test", npm, {"test"}}});
  RunInput top{.root = d.str(), .activePath = put(d, "-b.js", "")};
  check(top, {{runAction::actRun, "node -b.js", node, {"./-b.js"}}});
  // Once tsconfig.json exists, tsc gets only --noEmit and no file.
  put(d, "tsconfig.json", "{}");
  check(in, {{runAction::actBuild, "tsc --noEmit", tsc, {"--noEmit"}}});
  // A test script that is only blanks means there is no test action.
  put(d, "package.json", R"({"scripts":{"test":"  "}})");
  check(in, {{runAction::actTest, std::nullopt, "", {}}});
}

TEST(Runners, PackageJsonIsReadOnlyAsARegularFile) {
  TempDir d;
  // The FIFO stands in for package.json. Opening it for reading would block until a writer
  // appears.
  ASSERT_EQ(::mkfifo(d.str("package.json").c_str(), 0644), 0);
  EXPECT_EQ(npmTestScript(d.str()), "");  // returns instead of waiting for a writer
}

// The upper-case .PHP extension still maps to php, which has no test action. Python uses python if
// found, else python3. The build adds -I, which the label leaves out. A .rs file has no action
// until Cargo.toml appears, and then cargo handles all three actions.
TEST(Runners, PhpPythonAndCargo) {
  TempDir d;
  RunInput php{.root = d.str(), .activePath = put(d, "web/i.PHP", "<?php\n")};
  check(php, {{runAction::actBuild, "php -l i.PHP", "php", {"-l", "web/i.PHP"}},
              {runAction::actRun, "php i.PHP", "php", {"web/i.PHP"}},
              {runAction::actTest, std::nullopt, "", {}}});
  std::string py = platform::findExecutable("python");
  if (py.empty()) py = platform::findExecutable("python3");
  ASSERT_FALSE(py.empty()) << "python3 is installed by make test";
  RunInput pyIn{.root = d.str(), .activePath = put(d, "a.py", "")};
  check(pyIn, {{runAction::actBuild, "python -m py_compile a.py", py, {"-I", "-m", "py_compile", "a.py"}},
               {runAction::actRun, "python a.py", py, {"a.py"}},
               {runAction::actTest, std::nullopt, "", {}}});
  RunInput rs{.root = d.str(), .activePath = put(d, "src/main.rs", "")};
  check(rs, {{runAction::actBuild, std::nullopt, "", {}}});
  put(d, "Cargo.toml", "[package]\n");
  check(rs, {{runAction::actBuild, "cargo build", "cargo", {"build"}},
             {runAction::actRun, "cargo run", "cargo", {"run"}},
             {runAction::actTest, "cargo test", "cargo", {"test"}}});
  // Outside the root the path stays as it is.
  RunInput outside{.root = d.str("web"), .activePath = d.str("a.py")};
  check(outside, {{runAction::actRun, "python a.py", py, {d.str("a.py")}}});
  // Even with Cargo.toml in the root, a .txt file gets no runner name, unlike the go.mod case.
  EXPECT_EQ(runnerFor({.root = d.str(), .activePath = d.str("x.txt")}), "");
}

}  // namespace
}  // namespace app::run

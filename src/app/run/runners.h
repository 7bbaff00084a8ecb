// Turning Build, Run and Test into a command line for the current file and workspace: the runner
// table by language (go, typescript, php, python, rust), each row's builders, local tools
// (node_modules/.bin before PATH) and the Go run target from the active run configuration. Plain C++
// over a snapshot of what the builders read (RunInput); reads small files (go.mod, package.json) and
// probes PATH, so callers cache it for drawing. UI thread.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/run_config/run_config_model.h"

namespace app::run {

enum class runAction { actBuild = 0, actRun = 1, actTest = 2 };
// "panel.build", "panel.run", "panel.test".
const char* titleKey(runAction act);

struct taskCmd {
  std::string label;  // shown after "$ " and as the toolbar button's tooltip
  std::string dir;    // empty: the workspace root
  std::map<std::string, std::string> env;
  std::string name;   // a bare program name or a full path
  std::vector<std::string> args;
  std::string missing;  // catalog key of the install hint; empty: "run.addPath"
};

// What the builders look at, taken from the App on the UI thread.
struct RunInput {
  std::string root;
  std::string activePath;                // empty when no document is active
  std::string activeText;                // the active document's text
  std::vector<std::string> openPaths;    // every open document
  run_config::runConfig cfg = run_config::defaultConfig();
  std::string php = "php";               // the configured PHP executable
};

// The language id of the runner row that applies: the active document's language when it has a
// row, else "go" for a Go workspace (go.mod in the root or an open Go file); empty for none.
std::string runnerFor(const RunInput& in);
// The language id of a file name by its extension ("go", "typescript", "php", "python", "rust").
std::string languageOf(const std::string& path);
// The command for the action, nullopt when there is none.
std::optional<taskCmd> runnerCmd(runAction act, const RunInput& in);

// A local tool: root/node_modules/.bin/x when executable, else x on PATH (full path), else x.
std::string localTool(const std::string& root, const std::string& name);
// The "test" script of root/package.json (a bounded regular file), empty when none.
std::string npmTestScript(const std::string& root);
// The module line of a go.mod (empty when there is none or it cannot be read).
std::string goModulePath(const std::string& goModFile);

}  // namespace app::run

// The run capability: Build, Run and Test for the current file (runners.h), the one place that starts
// output-panel tasks (startTaskIn), the pump that hands a task's lines to the UI thread in batches,
// the end line with exit code and duration, Stop, Tidy, and the Run page with its toolbar. UI thread;
// one pump worker per task reads its lines and posts them.
#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/output/output.h"
#include "app/run/runners.h"
#include "app/run_config/run_config.h"
#include "task/task.h"

namespace app {
struct App;
struct Services;
}

namespace app::run {

struct RunState {
  std::shared_ptr<output::OutputState> out;
  std::shared_ptr<run_config::ConfigState> cfg;
  std::shared_ptr<task::Task> run;  // the running task, null when idle
  bool running = false;
  std::optional<std::chrono::steady_clock::time_point> runStart;
  // The toolbar's view of runnerCmd by (action, root, active path).
  std::map<std::tuple<int, std::string, std::string>, std::optional<taskCmd>> runCache;
};

std::shared_ptr<RunState> install(Services& s, std::shared_ptr<output::OutputState> out,
                                  std::shared_ptr<run_config::ConfigState> cfg);

RunInput runInput(App& a, const RunState& st);
// Builds the command for `act` and starts it, or tells the user why not. Run saves the active
// document first when it has unsaved changes and starts once it is written.
void execRun(App& a, const std::shared_ptr<RunState>& st, runAction act);
// Runs the test tree for Go when a test-tree command is registered, else execRun(actTest).
void RunTestAction(App& a, const std::shared_ptr<RunState>& st);
// Starts a task in the workspace root with no extra environment ("go mod tidy").
void startTask(App& a, const std::shared_ptr<RunState>& st, const std::string& label, const std::string& name,
               const std::vector<std::string>& args);
// The one place output-panel tasks start: stops a running one, shows the Run page, writes the
// opening line and starts the pump. An empty dir is the system's temporary folder.
void startTaskIn(App& a, const std::shared_ptr<RunState>& st, const std::string& label, std::string dir,
                 const std::map<std::string, std::string>& env, const std::string& name,
                 const std::vector<std::string>& args);
void StopTask(RunState& st, task::StopMode mode = task::StopMode::Async);
// Cached runnerCmd for drawing (at most 96 entries kept).
const std::optional<taskCmd>& cachedRunCmd(App& a, RunState& st, runAction act);
// The page's toolbar buttons (Build, Run, Test, Stop, Clear).
std::vector<ui::Node> toolbar(App& a, const std::shared_ptr<RunState>& st);

}  // namespace app::run

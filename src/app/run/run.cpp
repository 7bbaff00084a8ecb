// The run capability: starting tasks, the pump, the end line, commands (see run.h).
#include "app/run/run.h"

#include <filesystem>
#include <thread>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/docs/save.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "ui/loop.h"
#include "util/guarded.h"
#include "util/log.h"

namespace app::run {
namespace {

using Clock = std::chrono::steady_clock;

// A batch goes to the UI thread at 200 lines, 1 MiB or every 60 ms, whichever comes first.
constexpr size_t kBatchLines = 200;
constexpr size_t kBatchBytes = 1u << 20;
constexpr auto kTick = std::chrono::milliseconds(60);

void finishTask(RunState& st, const std::shared_ptr<task::Task>& t) {
  if (st.run != t) return;  // a replaced run's late end changes nothing
  st.run.reset();
  st.running = false;
  const int code = t->ExitCode();
  util::logf("command %q exited %d, %d lines", t->Name, code, static_cast<int>(st.out->list.size()));
  std::string suffix;
  if (st.runStart) suffix = " · " + output::fmtDur(Clock::now() - *st.runStart);
  if (t->Stopped()) {
    st.out->list.appendKind("⏹ " + i18n::T("panel.taskStopped") + suffix, output::OutKind::Notice);
  } else if (code != 0) {
    st.out->list.appendKind("✕ " + i18n::Tf("panel.taskExit", code) + suffix, output::OutKind::Error);
  } else {
    st.out->list.appendKind("✔ " + i18n::T("panel.taskDone") + suffix, output::OutKind::Success);
  }
  ui::requestFrame();
}

// Hands each batch to the UI thread and waits until it is appended, so a flood of output is held
// back by the task's bounded queue rather than piling up in posted closures.
void pump(std::weak_ptr<RunState> wst, std::shared_ptr<task::Task> t) {
  // Lines are repaired and classified here, off the UI thread; the UI thread only files them.
  std::vector<output::OutLine> batch;
  size_t bytes = 0;
  auto deliver = [&]() -> bool {
    if (batch.empty()) return true;
    auto lines = std::make_shared<std::vector<output::OutLine>>(std::move(batch));
    batch.clear();
    bytes = 0;
    auto ok = ui::postAndWait<bool>(std::function<bool()>([wst, lines] {
      auto st = wst.lock();
      if (!st) return false;
      for (output::OutLine& l : *lines) st->out->list.appendPrepared(std::move(l));
      ui::requestFrame();
      return true;
    }));
    return ok.value_or(false);
  };
  auto nextTick = Clock::now() + kTick;
  std::vector<std::string> got;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now());
    got.clear();
    task::Pop r = t->Lines.popMany(got, kBatchLines - batch.size(), std::max(left, std::chrono::milliseconds(0)));
    if (r == task::Pop::Closed) break;
    for (const std::string& line : got) {
      bytes += line.size();
      batch.push_back(output::OutputList::prepare(line));
      if (batch.size() >= kBatchLines || bytes >= kBatchBytes) {
        if (!deliver()) return;
      }
    }
    if (Clock::now() >= nextTick) {
      if (!deliver()) return;
      nextTick = Clock::now() + kTick;
    }
  }
  if (!deliver()) return;
  ui::post([wst, t] {
    if (auto st = wst.lock()) finishTask(*st, t);
  });
}

std::string tempFolder() {
  std::error_code ec;
  auto p = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : p.string();
}

// Where a run's relative locations point, and the Go module for go test's package lines.
output::RunContext contextFor(const std::string& root, const std::string& dir) {
  output::RunContext c;
  c.dir = dir;
  if (!root.empty()) {
    std::string mod = goModulePath(platform::joinPath(root, "go.mod"));
    if (!mod.empty()) {
      c.modulePath = mod;
      c.moduleDir = root;
    }
  }
  return c;
}

void startCmd(App& a, const std::shared_ptr<RunState>& st, const taskCmd& c) {
  if (a.root.empty()) return;
  startTaskIn(a, st, c.label, c.dir.empty() ? a.root : c.dir, c.env, c.name, c.args);
}

}  // namespace

RunInput runInput(App& a, const RunState& st) {
  RunInput in;
  in.root = a.root;
  if (Doc* d = activeDoc(a)) {
    in.activePath = d->path;
    if (d->buf()) in.activeText = d->buf()->text();
  }
  for (const auto& d : a.docs) in.openPaths.push_back(d->path);
  if (st.cfg) in.cfg = run_config::activeCfg(st.cfg->cfgs);
  return in;
}

void StopTask(RunState& st, task::StopMode mode) {
  if (st.run) st.run->Stop(mode);
}

void startTaskIn(App& a, const std::shared_ptr<RunState>& st, const std::string& label, std::string dir,
                 const std::map<std::string, std::string>& env, const std::string& name,
                 const std::vector<std::string>& args) {
  if (dir.empty()) dir = tempFolder();
  StopTask(*st);
  a.services.workbench.showPanelPage("panel.run", 80, 168);
  st->runStart = Clock::now();
  st->out->list.setContext(contextFor(a.root, dir));
  st->out->list.appendKind("$ " + label, output::OutKind::Command, std::chrono::system_clock::now());
  std::vector<std::string> envList;
  for (const auto& [k, v] : env) envList.push_back(k + "=" + v);
  auto t = task::Task::StartWith(dir, envList, name, args);
  if (!t) {
    st->out->list.append(t.error());
    st->run.reset();
    st->running = false;
    ui::requestFrame();
    return;
  }
  st->run = *t;
  st->running = true;
  ui::requestFrame();
  std::weak_ptr<RunState> wst = st;
  std::shared_ptr<task::Task> task = *t;
  try {
    std::thread([wst, task] { util::runGuarded("output pump", [&] { pump(wst, task); }); }).detach();
  } catch (const std::system_error&) {
    task->Stop(task::StopMode::Wait);
    st->out->list.append("no thread for the output pump");
  }
}

void startTask(App& a, const std::shared_ptr<RunState>& st, const std::string& label, const std::string& name,
               const std::vector<std::string>& args) {
  if (a.root.empty()) return;
  startTaskIn(a, st, label, a.root, {}, name, args);
}

void execRun(App& a, const std::shared_ptr<RunState>& st, runAction act) {
  const RunInput in = runInput(a, *st);
  std::optional<taskCmd> c = runnerCmd(act, in);
  if (!c) {
    alert(i18n::T(titleKey(act)), i18n::T("run.noAction"));
    return;
  }
  if (c->name.find('/') == std::string::npos && c->name.find('\\') == std::string::npos &&
      platform::findExecutable(c->name).empty()) {
    alert(i18n::T("run.notFound"),
          i18n::Tf("run.notFoundBody", c->name, i18n::T(c->missing.empty() ? "run.addPath" : c->missing)));
    return;
  }
  // Go runs what is on disk: unsaved changes of the active document are written first.
  Doc* d = activeDoc(a);
  if (act == runAction::actRun && runnerFor(in) == "go" && d && d->modified()) {
    std::weak_ptr<RunState> wst = st;
    taskCmd cmd = *c;
    writeDoc(a, *d, [wst, cmd](App& app, const util::Status& s) {
      auto stp = wst.lock();
      if (stp && s) startCmd(app, stp, cmd);
    });
    return;
  }
  startCmd(a, st, *c);
}

void RunTestAction(App& a, const std::shared_ptr<RunState>& st) {
  if (runnerFor(runInput(a, *st)) == "go" && a.services.commands.find("test.runTree")) {
    a.services.commands.run("test.runTree");
    return;
  }
  execRun(a, st, runAction::actTest);
}

const std::optional<taskCmd>& cachedRunCmd(App& a, RunState& st, runAction act) {
  std::string active = a.active;
  auto key = std::make_tuple(static_cast<int>(act), a.root, active);
  auto it = st.runCache.find(key);
  if (it != st.runCache.end()) return it->second;
  RunInput in = runInput(a, st);
  // The toolbar only needs whether there is an action and its label; Go run's label depends on the
  // document's package line, read once per file like the rest.
  std::optional<taskCmd> c = runnerCmd(act, in);
  if (st.runCache.size() > 96) st.runCache.clear();
  return st.runCache.emplace(key, std::move(c)).first->second;
}

std::shared_ptr<RunState> install(Services& s, std::shared_ptr<output::OutputState> out,
                                  std::shared_ptr<run_config::ConfigState> cfg) {
  auto st = std::make_shared<RunState>();
  st->out = std::move(out);
  st->cfg = std::move(cfg);
  App& a = s.app;
  auto hasRoot = [&a] { return !a.root.empty(); };
  s.commands.add({.id = "run.build",
                  .titleKey = "menu.run.build",
                  .icon = "build",
                  .run = [&a, st] { execRun(a, st, runAction::actBuild); },
                  .enabled = hasRoot});
  s.commands.add({.id = "run.run",
                  .titleKey = "menu.run.run",
                  .icon = "run",
                  .run = [&a, st] { execRun(a, st, runAction::actRun); },
                  .enabled = hasRoot});
  s.commands.add({.id = "test.resultTree",
                  .titleKey = "menu.run.testTree",
                  .icon = "test",
                  .run = [&a, st] { RunTestAction(a, st); },
                  .enabled = hasRoot});
  s.commands.add({.id = "run.modTidy",
                  .titleKey = "menu.run.modTidy",
                  .icon = "",
                  .run = [&a, st] { startTask(a, st, "go mod tidy", "go", {"mod", "tidy"}); },
                  .enabled = hasRoot});
  s.commands.add({.id = "run.stop",
                  .titleKey = "menu.run.stop",
                  .icon = "stop",
                  .run = [st] { StopTask(*st); },
                  .enabled = {}});  // also the debugger's stop once a session can exist
  // The Run menu, unless the menu tree has named it already.
  if (s.menus.items("menu.run").empty()) {
    for (const char* id : {"run.build", "run.configurations", "", "run.run", "test.resultTree", "", "run.stop", "",
                           "run.modTidy", "", "output.clear"})
      s.menus.add("menu.run", *id ? menuCommand(id) : menuSeparator());
  }
  // A new workspace and the end of the IDE take the running task down with them; at the end the kill
  // is sent before the process exits.
  s.events.workspaceWillChange.subscribe(Phase::Stop, [st](const std::string&) {
    StopTask(*st, task::StopMode::Wait);
    st->runCache.clear();
  });
  s.events.willQuit.subscribe(Phase::Stop, [st] { StopTask(*st, task::StopMode::Wait); });
  // Saving may change what the toolbar offers (a new main package, a package.json test script).
  s.events.docSaved.subscribe(Phase::Announce, [st](Doc&) { st->runCache.clear(); });

  Slot page = viewSlot("panel.run", 10, [&a, st] { return std::optional(output::runPage(a, st->out)); });
  page.titleKey = "panel.run";
  page.icon = "output";
  page.busy = [st] { return st->running; };
  page.actions = [&a, st] { return toolbar(a, st); };
  s.workbench.slots.add(SlotKind::PanelPage, std::move(page));
  return st;
}

}  // namespace app::run

// The run-configuration capability: state, file and command (see run_config.h).
#include "app/run_config/run_config.h"

#include "app/app.h"
#include "app/core/services.h"
#include "app/dirs.h"
#include "i18n/catalog.h"
#include "ui/loop.h"
#include "util/log.h"

namespace app::run_config {

// Draws the dialog each frame from the slot added in install.
void dialogView(App& a, const std::shared_ptr<ConfigState>& st);

void loadConfig(ConfigState& st) { st.cfgs = loadConfigs(st.path); }

// The draft is committed into a copy, so a failed write leaves st.cfgs as it was; with no file
// path the list is only kept in memory.
bool saveDialog(ConfigState& st) {
  configsFile next = st.cfgs;
  commitDraft(next, st.draft);
  if (st.path.empty()) {
    st.cfgs = std::move(next);
    return true;
  }
  auto r = saveConfigs(st.path, next);
  if (!r) {
    st.error = r.error();
    util::logf("运行配置保存失败: %s", r.error());
    return false;
  }
  st.cfgs = std::move(next);
  st.error.clear();
  return true;
}

void OpenRunConfigs(ConfigState& st) {
  // The dialog edits a copy of the active entry.
  st.draft = activeCfg(st.cfgs);
  st.error.clear();
  st.open = true;
  ui::requestFrame();
}

void setActiveCfg(ConfigState& st, int i) {
  if (i < 0 || i >= static_cast<int>(st.cfgs.Configs.size())) return;
  st.cfgs.Active = i;
  // A write error here is ignored; the new selection still holds in memory.
  if (!st.path.empty()) (void)saveConfigs(st.path, st.cfgs);
}

std::shared_ptr<ConfigState> install(Services& s) {
  auto st = std::make_shared<ConfigState>();
  App& a = s.app;
  // On each workspace change the file path is recomputed, an open dialog is closed and the list is
  // read again.
  s.events.workspaceChanged.subscribe(Phase::Load, [st](const std::string& root) {
    st->path = configPath(configDir(), root);
    st->open = false;
    loadConfig(*st);
  });
  s.commands.add({.id = "run.configurations",
                  .titleKey = "menu.run.configs",
                  .icon = "settings",
                  .run = [st] { OpenRunConfigs(*st); },
                  .enabled = [&a] { return !a.root.empty(); }});
  // The slot never returns a node; dialogView draws the dialog itself.
  s.workbench.slots.add(SlotKind::Dialog, viewSlot("dialog.runConfig", 100, [&a, st]() -> std::optional<ui::Node> {
                          dialogView(a, st);
                          return std::nullopt;
                        }));
  return st;
}

}  // namespace app::run_config

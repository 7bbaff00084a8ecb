// The run-configuration capability: the workspace's configurations (loaded when a workspace opens,
// from the configuration folder), the "Run configurations" dialog and its command. Run and the
// debugger read the active entry. UI thread.
#pragma once
#include <memory>
#include <string>

#include "app/run_config/run_config_model.h"

namespace app {
struct App;
struct Services;
}

namespace app::run_config {

struct ConfigState {
  configsFile cfgs = defaultConfigs();
  std::string path;  // the workspace's file; empty when there is none
  // The dialog.
  bool open = false;
  runConfig draft;
  std::string error;  // the last failed Save, shown in the dialog
};

std::shared_ptr<ConfigState> install(Services& s);

// Reads the workspace's file again (opening a workspace, cancelling the dialog).
void loadConfig(ConfigState& st);
// The dialog's Save: commits the draft and writes the file; false (with st.error) when writing failed.
bool saveDialog(ConfigState& st);
void OpenRunConfigs(ConfigState& st);
// Selects entry i and saves.
void setActiveCfg(ConfigState& st, int i);

}  // namespace app::run_config

// Folder and file pickers. On a desktop with zenity or kdialog the system's own chooser runs as a
// child process on a worker (argv vectors, no shell) and its answer is posted back; without one, or
// when it cannot open the display, an in-window browser is drawn as a modal layer (folders and
// files, up, home, a path field, OK and Cancel). pickPath and pickerLayer are UI thread only; the
// view calls pickerLayer() once per frame. The list and argv helpers are pure, for tests.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

namespace ui {

enum class PickTarget { Folder, File };
enum class PickerBackend { Auto, External, InWindow };

// The in-window browser's own words. The toolkit has no catalog: the application passes them in its
// interface language.
struct PickTexts {
  std::string open = "Open";      // the button that takes the choice
  std::string cancel = "Cancel";
  std::string up = "Up";          // tooltip of the parent-folder button
  std::string home = "Home";      // tooltip of the home-folder button
};

struct PickOptions {
  PickTarget target = PickTarget::Folder;
  std::string title{};     // also the external chooser's title; empty: "Open Folder" or "Open File"
  std::string startDir{};  // empty: the home folder
  PickerBackend backend = PickerBackend::Auto;
  PickTexts texts{};
};

using PickDone = std::function<void(std::optional<std::string> path)>;

// Asks the user for a folder or file; `done` runs later on the UI thread with an absolute path, or
// nullopt when the user cancelled. One picker at a time: a second call while one is open cancels
// the new request.
void pickPath(PickOptions opts, PickDone done);
bool pickerOpen();

// Draws the in-window browser when it is open.
void pickerLayer();

// ---- Pure helpers ----------------------------------------------------------------------------

struct FolderEntry {
  std::string name;
  bool isDir = false;
};

// Lists a folder for the browser: folders first, then (for file targets) regular files, each
// group sorted without regard to case; hidden names (leading '.') are left out. Errors keep the
// system's words.
util::Result<std::vector<FolderEntry>> listFolder(const std::string& dir, PickTarget target);

// The argv of the external choosers. The start folder is passed as an absolute path so it can
// never be read as an option.
std::vector<std::string> zenityArgv(const std::string& exe, const PickOptions& opts, const std::string& startDir);
std::vector<std::string> kdialogArgv(const std::string& exe, const PickOptions& opts, const std::string& startDir);

// How an external chooser ended: a path, a cancel, or a failure that falls back to the browser.
struct ExternalAnswer {
  enum class Kind { Chosen, Cancelled, Failed } kind = Kind::Failed;
  std::string path{};
  std::string why{};  // for the log when Failed
};
ExternalAnswer interpretChooser(int exitCode, int signal, const std::string& out, const std::string& err);

}  // namespace ui

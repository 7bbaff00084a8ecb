// Choosing where a project opens (see open_place.h).
#include "app/command_line/open_place.h"

#include <filesystem>

#include "app/app.h"
#include "app/docs/docs.h"
#include "app/docs/guard.h"
#include "i18n/catalog.h"
#include "platform/detached.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "ui/loop.h"
#include "util/log.h"
#include "util/strings.h"

namespace app {

// False when no workspace is open or the folder is blank. Otherwise both paths are made absolute
// and compared by platform::samePath, so a relative spelling of the open root needs no question.
bool needsPlaceAsk(const std::string& root, const std::string& folder) {
  if (root.empty() || util::trim(folder).empty()) return false;
  return !platform::samePath(platform::absolutePath(root), platform::absolutePath(folder));
}

int askOpenPlace(const std::string& root, const std::string& folder) {
  ui::MessageOptions o;
  o.type = ui::MessageType::Question;
  o.title = i18n::T("open.askTitle");
  o.message = i18n::Tf("open.askMsg", platform::baseName(root), platform::baseName(folder));
  o.detail = i18n::Tf("open.askDetail", root, folder);
  o.buttons = {i18n::T("open.here"), i18n::T("open.newWindow"), i18n::T("palette.cancel")};
  o.defaultButton = 1;
  o.cancelButton = 2;
  int answer = ui::showMessage(o);
  // Any answer outside 0..2, such as a failed dialog, is treated as cancel.
  return answer >= 0 && answer <= 2 ? answer : 2;
}

void openInNewWindow(const std::string& folder, const std::string& file) {
  const std::string exe = platform::selfExecutable();
  // An unknown executable path becomes a failed status, so it is reported by the same log and
  // alert as a failed start.
  util::Status st = exe.empty() ? util::fail("the program's own path is unknown") : util::Status{};
  if (st) {
    // Absolute paths: a folder named like an option is never read as one.
    std::vector<std::string> argv = {exe, "--new-window", platform::absolutePath(folder)};
    if (!file.empty()) argv.push_back(platform::absolutePath(file));
    // The new process starts with the folder as its working directory.
    st = platform::startDetached(argv, folder);
  }
  if (!st) {
    util::logf("启动新窗口失败: %v", st.error());
    alert(i18n::T("open.askTitle"), i18n::Tf("open.newFail", st.error()));
  }
}

void openProjectAt(App& a, const std::string& folder, const std::string& file) {
  if (folder.empty()) return;
  std::weak_ptr<DocsState> docs = a.docsState;
  // Reads the root through the docs state; an empty optional means there is no window, and nothing
  // is opened.
  auto root = askDocs<std::string>(docs, [](App& app) { return app.root; });
  if (!root) return;  // no window
  const bool ask = needsPlaceAsk(*root, folder);
  if (ask) {
    // 1 hands both folder and file to a new window and returns; 2 drops the request; 0 falls
    // through and opens here.
    switch (askOpenPlace(*root, folder)) {
      case 1: openInNewWindow(folder, file); return;
      case 2: return;
      default: break;
    }
  }
  // Switches the root only when the user chose this window or no workspace is open; when the
  // folder already is the root, only the file opens.
  if (ask || root->empty()) postToDocs(docs, [folder](App& app) { switchRoot(app, folder); });
  if (!file.empty()) OpenFile(a, file);
}

void openProject(App& a, const std::string& folder) {
  const std::string abs = platform::absolutePath(folder);
  std::error_code ec;
  if (!std::filesystem::is_directory(abs, ec)) {
    alert(i18n::T("open.invalidTitle"), i18n::Tf("open.invalidMsg", abs));
    return;
  }
  // Runs on a worker because openProjectAt may block on the question dialog; abs is captured by
  // value for that later run.
  runWorker("打开项目", [&a, abs] { openProjectAt(a, abs, ""); });
}

}  // namespace app

// alert, info and the folder dialog. Message dialogs are queued with the toolkit, which draws them
// in the window, so the caller (any thread) returns at once; a chosen folder arrives on the UI
// thread.
#include "app/messages.h"

#include <atomic>

#include "app/app.h"
#include "i18n/catalog.h"
#include "ui/dialogs.h"
#include "ui/picker.h"

namespace app {
namespace {

std::atomic<uint32_t> gWindow{0};

void showMessage(ui::MessageType type, const std::string& title, const std::string& message) {
  if (gWindow.load() == 0) return;
  ui::MessageOptions o;
  o.type = type;
  o.title = title;
  o.message = message;
  o.buttons = {i18n::T("dialog.ok")};
  ui::showMessageAsync(std::move(o));
}

}  // namespace

void setMessageWindow(ui::WindowId win) { gWindow = win.value; }

void alert(const std::string& title, const std::string& message) {
  showMessage(ui::MessageType::Error, title, message);
}

void info(const std::string& title, const std::string& message) {
  showMessage(ui::MessageType::Info, title, message);
}

void App::OpenFolderDialog() {
  if (!win) return;
  if (services.pickFolder) {
    services.pickFolder();
    return;
  }
  ui::PickOptions o;
  o.target = ui::PickTarget::Folder;
  o.title = i18n::T("picker.folderTitle");
  o.startDir = root;
  o.texts = {.open = i18n::T("picker.open"),
             .cancel = i18n::T("dialog.cancel"),
             .up = i18n::T("picker.up"),
             .home = i18n::T("picker.home")};
  ui::pickPath(o, [this](std::optional<std::string> path) {
    if (path && !path->empty()) OpenProject(*path);
  });
}

}  // namespace app

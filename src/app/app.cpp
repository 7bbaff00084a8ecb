// App lifecycle: New, Start, setRoot, Close, the window title and the message helpers (see app.h).
#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/capabilities.h"
#include "app/command_line/open_place.h"
#include "app/docs/docs.h"
#include "app/docs/guard.h"
#include "app/logo.h"
#include "app/messages.h"
#include "app/theme.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "ui/host.h"
#include "ui/loop.h"
#include "util/log.h"

namespace app {

// An empty root returns an empty title, which syncTitle never sends because it stops first. For
// root "/w/proj" and a modified active document "/w/proj/src/main.cpp" this gives "● main.cpp —
// proj"; with no active document it gives "Corvo — proj".
std::string windowTitle(const std::string& root, const std::optional<ActiveDocTitle>& doc) {
  if (root.empty()) return {};
  const std::string folder = platform::baseName(root);
  if (!doc) return "Corvo — " + folder;
  std::string t = platform::baseName(doc->path) + " — " + folder;
  return doc->modified ? "● " + t : t;
}

// Only the exact value "1" counts, so "true", "yes" or "01" leave the chrome as the settings say.
// CORVO_LIGHT is checked before TARNWOOD_LIGHT.
bool lightForcedByEnv() {
  auto is1 = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && std::string_view(v) == "1";
  };
  return is1("CORVO_LIGHT") || is1("TARNWOOD_LIGHT");
}

// The three settings copies start out equal. systemLight_ gets a first value only when the
// effective theme is "system", so the poll has something to compare against. The environment
// override comes after resolveLight so that it wins. The UI scale is set before the theme because
// theme() reads uiScale().
std::unique_ptr<App> New() {
  auto a = std::make_unique<App>();
  a->set = loadSettings();
  a->applied = a->set;
  a->setDlg = a->set;
  (void)i18n::SetLang(a->set.Language);
  // The translation cache joins here with documentation translation.
  a->light = resolveLight(a->set);
  if (effectiveTheme(a->set) == "system") a->systemLight_ = a->light;
  if (lightForcedByEnv()) {
    a->light = true;
    a->forcedLight = true;
  }
  a->iconLight = a->light;
  setUIScale(interfaceScaleOf(a->set));
  a->th = theme(a->light, a->set.Accent, uiScale());
  if (!a->set.UIFontFamily.empty()) a->th.fontFamily = a->set.UIFontFamily;
  ui::setTheme(a->th);
  // Core commands go in before the capabilities.
  installCoreCommands(a->services);
  installCapabilities(a->services);
  return a;
}

void installCoreCommands(Services& s) {
  App& a = s.app;
  CommandRegistry& c = s.commands;
  c.add({.id = "file.openFolder", .titleKey = "menu.file.openFolder", .icon = "folder-open",
         .run = [&a] { a.OpenFolderDialog(); }, .enabled = {}});
  c.add({.id = "view.zoomIn", .titleKey = "menu.view.zoomIn", .icon = "", .run = [&a] { a.ZoomIn(); }, .enabled = {}});
  c.add({.id = "view.zoomOut", .titleKey = "menu.view.zoomOut", .icon = "", .run = [&a] { a.ZoomOut(); },
         .enabled = {}});
  c.add({.id = "view.zoomReset", .titleKey = "menu.view.zoomReset", .icon = "", .run = [&a] { a.ZoomReset(); },
         .enabled = {}});
  c.add({.id = "view.refreshTree", .titleKey = "menu.view.refreshTree", .icon = "refresh", .run = [&a] { a.Refresh(); },
         .enabled = [&a] { return !a.root.empty(); }});
  c.add({.id = "help.about", .titleKey = "menu.help.about", .icon = "", .run = [&a] { a.About(); }, .enabled = {}});
}

// NoDisplay gets a fixed message with any detail on a line of its own. Every other kind formats
// the detail into the message. The flush makes sure the text is out before the process ends.
void reportStartFailure(const ui::StartFailure& failure) {
  std::string text = failure.kind == ui::StartFailure::Kind::NoDisplay ? i18n::T("start.noDisplay")
                                                                      : i18n::Tf("start.failed", failure.detail);
  if (failure.kind == ui::StartFailure::Kind::NoDisplay && !failure.detail.empty()) text += "\n" + failure.detail;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

// Reads iconLight, so callers set it first. With no PNG nothing happens; a failure is only logged,
// with the format the caller passes in.
void App::setWindowIcon(ui::WindowId id, const char* failureLog) {
  const std::vector<uint8_t>& png = themeIconPNG(iconLight);
  if (png.empty()) return;
  if (auto st = ui::setIcon(id, png); !st) util::logf(failureLog, st.error());
}

void App::Start() {
  ui::WindowOptions o;
  o.title = "Corvo";
  o.width = 1320;
  o.height = 860;
  o.minWidth = 720;
  o.minHeight = 480;
  o.titleBar = ui::TitleBar::Custom;
  auto w = ui::openWindow(o, [this] { view(); });
  // When the window cannot open, the failure is logged, reported on stderr, and the loop is told
  // to exit with status 1.
  if (!w) {
    util::logf("打开窗口失败: %v", w.error());
    reportStartFailure({ui::StartFailure::Kind::Other, w.error()});
    ui::exitLoop(1);
    return;
  }
  win = *w;
  setMessageWindow(win);
  // Must come before setWindowIcon, which picks the icon from iconLight.
  iconLight = light;
  setWindowIcon(win, "设置窗口图标失败: %v");
  watchSystemTheme();
  ui::setWillQuitHandler([this] { Close(); });
  // Closing the workbench window ends the program even while About is open; the guards (unsaved
  // documents) decide.
  ui::setCloseHandler(win, [this] { return services.events.canCloseWindow.ask(); });
  ui::setQuitHandler([this] { return services.events.canQuit.ask(); });
  services.events.started.emit();
}

// root changes between the two events. workspaceWillChange handlers still see the old folder, and
// workspaceChanged handlers see the new one, along with an updated title.
void App::setRoot(const std::string& folder) {
  // The steps of a switch run in the phases of these two events (core/app_events.h).
  services.events.workspaceWillChange.emit(folder);
  root = folder;
  syncTitle();
  services.events.workspaceChanged.emit(folder);
  util::logf("打开工作区: %s", folder);
  ui::post({});
}

void App::OpenProject(const std::string& folder) { openProject(*this, folder); }

void App::Refresh() {
  ui::post([this] { services.events.refreshRequested.emit(); });
}

std::optional<ActiveDocTitle> App::activeDocTitle() {
  Doc* d = activeDoc(*this);
  if (!d) return std::nullopt;
  return ActiveDocTitle{d->path, d->unsaved()};
}

// Does nothing before Start (win still 0) or with no workspace open. The unsaved marker is only
// touched while there is an active document.
void App::syncTitle() {
  if (!win || root.empty()) return;
  std::optional<ActiveDocTitle> doc = activeDocTitle();
  ui::setTitle(win, windowTitle(root, doc));
  if (doc) ui::setUnsaved(win, doc->modified ? ui::Unsaved::Yes : ui::Unsaved::No);
}

// willQuit runs first, while terminals and servers are still alive for its handlers. The remaining
// children are ended after it. Then pending settings are written and the theme poll stops.
void App::Close() {
  // Sessions and snapshots, then terminals, debugger, task and servers: the phases of willQuit.
  services.events.willQuit.emit();
  platform::endAllChildren();
  flushSettingsWrites();
  if (themeTimer_) ui::cancelTimer(themeTimer_);
  themeTimer_ = 0;
  setMessageWindow({});
  util::logf("退出");
}

// allowExit is set first so the close and quit guards let the exit through. The will-quit handler
// is cleared so that leaving the loop does not run Close.
void App::exitNow() {
  allowExit = true;
  // A confirmed quit skips Close; every child process tree still ends with the window.
  platform::endAllChildren();
  flushSettingsWrites();
  ui::setWillQuitHandler({});
  ui::exitLoop(0);
}

}  // namespace app

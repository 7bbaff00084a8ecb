// App lifecycle: New, Start, setRoot, Close, the window title and the message helpers (see app.h).
#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/docs/docs.h"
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
namespace {

constexpr int kDefaultPanelOrder[] = {0, 1, 2, 4, 5, 6, 3};

void runHook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

std::vector<int> normalizePanelOrder(const std::vector<int>& order) {
  std::vector<int> out;
  bool seen[7] = {};
  for (int p : order) {
    if (p < 0 || p > 6 || seen[p]) continue;
    seen[p] = true;
    out.push_back(p);
  }
  for (int p : kDefaultPanelOrder) {
    if (!seen[p]) out.push_back(p);
  }
  return out;
}

std::string windowTitle(const std::string& root, const std::optional<ActiveDocTitle>& doc) {
  if (root.empty()) return {};
  const std::string folder = platform::baseName(root);
  if (!doc) return "Corvo — " + folder;
  std::string t = platform::baseName(doc->path) + " — " + folder;
  return doc->modified ? "● " + t : t;
}

bool lightForcedByEnv() {
  auto is1 = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && std::string_view(v) == "1";
  };
  return is1("CORVO_LIGHT") || is1("TARNWOOD_LIGHT");
}

std::unique_ptr<App> New() {
  auto a = std::make_unique<App>();
  a->panelOrder = normalizePanelOrder({kDefaultPanelOrder, kDefaultPanelOrder + 7});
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
  a->openProject = [p = a.get()](const std::string& folder) { p->setRoot(folder); };
  installCoreCommands(*a);
  installDocs(*a);
  return a;
}

void installCoreCommands(App& a) {
  CommandRegistry& c = a.services.commands;
  c.add({.id = "file.openFolder", .titleKey = "menu.file.openFolder", .icon = "folder-open",
         .run = [&a] { a.OpenFolderDialog(); }, .enabled = {}});
  c.add({.id = "view.zoomIn", .titleKey = "menu.view.zoomIn", .icon = "", .run = [&a] { a.ZoomIn(); }, .enabled = {}});
  c.add({.id = "view.zoomOut", .titleKey = "menu.view.zoomOut", .icon = "", .run = [&a] { a.ZoomOut(); },
         .enabled = {}});
  c.add({.id = "view.zoomReset", .titleKey = "menu.view.zoomReset", .icon = "", .run = [&a] { a.ZoomReset(); },
         .enabled = {}});
}

void reportStartFailure(const ui::StartFailure& failure) {
  std::string text = failure.kind == ui::StartFailure::Kind::NoDisplay ? i18n::T("start.noDisplay")
                                                                      : i18n::Tf("start.failed", failure.detail);
  if (failure.kind == ui::StartFailure::Kind::NoDisplay && !failure.detail.empty()) text += "\n" + failure.detail;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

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
  if (!w) {
    util::logf("打开窗口失败: %v", w.error());
    reportStartFailure({ui::StartFailure::Kind::Other, w.error()});
    ui::exitLoop(1);
    return;
  }
  win = *w;
  setMessageWindow(win);
  iconLight = light;
  setWindowIcon(win, "设置窗口图标失败: %v");
  watchSystemTheme();
  runHook(rootHooks.rebuildMenu);
  ui::setWillQuitHandler([this] { Close(); });
  // Closing the workbench window ends the program even while About is open; the unsaved guard of
  // the documents decides through guardClose once it exists.
  ui::setCloseHandler(win, [this] { return guardClose ? guardClose() : ui::Decision::Allow; });
  ui::setQuitHandler([this] { return guardQuit ? guardQuit() : ui::Decision::Allow; });
  // Second-instance listening and opening the command line's folder join here with their concern.
  if (startHook) startHook();
}

void App::setRoot(const std::string& folder) {
  runHook(rootHooks.saveSession);
  runHook(rootHooks.closeLanguageServers);
  runHook(rootHooks.resetDocuments);
  root = folder;
  syncTitle();
  runHook(rootHooks.loadRunConfigs);
  runHook(rootHooks.loadPhpChoice);
  runHook(rootHooks.resetTerminals);
  runHook(rootHooks.rebuildIndex);
  runHook(rootHooks.refreshVcs);
  runHook(rootHooks.rebuildMenu);
  runHook(rootHooks.ensureLanguageServers);
  runHook(rootHooks.restoreSession);
  runHook(rootHooks.collectPendingRestores);
  runHook(rootHooks.applyPendingCursors);
  runHook(rootHooks.addRecent);
  util::logf("打开工作区: %s", folder);
  ui::post({});
}

void App::Refresh() {
  ui::post([this] { runHook(refreshTree); });
}

void App::syncTitle() {
  if (!win || root.empty()) return;
  std::optional<ActiveDocTitle> doc = activeDocTitle ? activeDocTitle() : std::nullopt;
  ui::setTitle(win, windowTitle(root, doc));
  if (doc) ui::setUnsaved(win, doc->modified ? ui::Unsaved::Yes : ui::Unsaved::No);
}

void App::Close() {
  runHook(closeHooks.saveSession);
  runHook(closeHooks.snapshotModified);
  runHook(closeHooks.closeTerminals);
  runHook(closeHooks.stopDebugger);
  runHook(closeHooks.stopTask);
  runHook(closeHooks.closeLanguageServers);
  platform::endAllChildren();
  flushSettingsWrites();
  if (themeTimer_) ui::cancelTimer(themeTimer_);
  themeTimer_ = 0;
  setMessageWindow({});
  util::logf("退出");
}

void App::exitNow() {
  allowExit = true;
  // A confirmed quit skips Close; every child process tree still ends with the window.
  platform::endAllChildren();
  flushSettingsWrites();
  ui::setWillQuitHandler({});
  ui::exitLoop(0);
}

}  // namespace app

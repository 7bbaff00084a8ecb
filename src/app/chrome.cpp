// The light/dark chrome: applying a settings record to the window, the explicit light or dark choice,
// soft wrap, the watch on the system's theme preference and the delayed editor focus (see app.h).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "app/about/about.h"
#include "app/app.h"
#include "app/logo.h"
#include "app/theme.h"
#include "ui/host.h"
#include "ui/loop.h"
#include "util/log.h"
#include "util/signal_stack.h"

namespace app {

// The system-theme poller: a worker that reads the system preference every 2 s while the
// effective theme is "system" (reading may start a helper process, so it never runs on the UI
// thread) and posts what it read.
struct ThemeWatch {
  std::atomic<bool> follow{false};
  std::jthread worker;
};

App::~App() {
  if (themeWatch_) {
    themeWatch_->worker.request_stop();
    if (themeWatch_->worker.joinable()) themeWatch_->worker.join();
  }
}

bool App::lightOf(const settings& s) const {
  if (systemLight_ && effectiveTheme(s) == "system") return *systemLight_;
  return resolveLight(s);
}

void App::applyChrome(const settings& s) {
  light = forcedLight || lightOf(s);
  setUIScale(interfaceScaleOf(s));
  applyFonts(s);
  th = theme(light, s.Accent, uiScale());
  if (!s.UIFontFamily.empty()) th.fontFamily = s.UIFontFamily;
  ui::setTheme(th);
  services.events.themeChanged.emit(light);
  if (themeWatch_) themeWatch_->follow = effectiveTheme(s) == "system" && !forcedLight;
  if (!win) return;
  if (light != iconLight) {
    iconLight = light;
    setWindowIcon(win, "设置窗口图标失败: %v");
    if (aboutWin && ui::isOpen(aboutWin)) setWindowIcon(aboutWin, "关于窗口设置图标失败: %v");
  }
  ui::post({});
}

void App::SetLight(bool wantLight) {
  std::string eff = effectiveTheme(set);
  // An explicit choice ends a light theme forced by the environment for this run.
  bool wasForced = forcedLight;
  forcedLight = false;
  if (!wasForced && ((eff == "light" && wantLight) || (eff == "dark" && !wantLight))) return;
  set.Theme = wantLight ? "light" : "dark";
  set.Light = wantLight;
  applySettings(set);
  if (wasForced) applyChrome(set);
  saveSettings(set);
  if (win) ui::post({});
}

void App::ToggleSoftWrap() {
  set.SoftWrap = !set.SoftWrap;
  applySettings(set);
  saveSettings(set);
  ui::post({});
}

void App::themeTick(bool systemLight) {
  systemLight_ = systemLight;
  if (forcedLight || effectiveTheme(set) != "system") return;
  if (systemLight != light) applyChrome(set);
}

void App::watchSystemTheme() {
  if (themeWatch_) return;
  themeWatch_ = std::make_shared<ThemeWatch>();
  themeWatch_->follow = effectiveTheme(set) == "system" && !forcedLight;
  std::weak_ptr<ThemeWatch> weak = themeWatch_;
  App* self = this;
  themeWatch_->worker = std::jthread([weak, self](std::stop_token stop) {
    util::ensureSignalStack();
    std::mutex mu;
    std::condition_variable_any cv;
    for (;;) {
      {
        std::unique_lock lock(mu);
        if (cv.wait_for(lock, stop, std::chrono::seconds(2), [] { return false; })) break;
        if (stop.stop_requested()) break;
      }
      auto w = weak.lock();
      if (!w || !w->follow.load()) continue;
      try {
        bool v = systemLightTheme();
        ui::post([self, weak, v] {
          if (weak.lock()) self->themeTick(v);
        });
      } catch (const std::exception& e) {
        util::logf("读取系统主题失败: %v", e.what());
      }
    }
  });
}

void App::focusEditorSoon() {
  ui::after(std::chrono::milliseconds(120), [this] {
    wantFocus = true;
    ui::requestFrame();
  });
}

}  // namespace app

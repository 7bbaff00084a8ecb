// The About window: a second OS window created once, hidden when closed and shown again (see
// app.h, about.h).
#include "app/about/about.h"

#include <SDL.h>

#include "app/app.h"
#include "app/logo.h"
#include "i18n/catalog.h"
#include "ui/host.h"
#include "ui/loop.h"
#include "ui/widgets.h"
#include "util/format.h"
#include "util/log.h"

namespace app {

std::string platformLine() {
#if defined(_WIN32)
  const char* os = "windows";
#elif defined(__APPLE__)
  const char* os = "darwin";
#elif defined(__linux__)
  const char* os = "linux";
#else
  const char* os = "unknown";
#endif
#if defined(__x86_64__) || defined(_M_X64)
  const char* arch = "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  const char* arch = "arm64";
#elif defined(__i386__) || defined(_M_IX86)
  const char* arch = "386";
#else
  const char* arch = "unknown";
#endif
  return util::format("%s / %s", os, arch);
}

std::string toolchainLine() {
#if defined(__clang__)
  return std::string("clang ") + __clang_version__;
#elif defined(__GNUC__)
  return std::string("g++ ") + __VERSION__;
#elif defined(_MSC_VER)
  return "MSVC " + std::to_string(_MSC_VER);
#else
  return "C++";
#endif
}

void App::About() {
  // A window must not be created or raised in the middle of another window's frame (the font
  // texture and GL context are switched), so it happens between frames.
  if (ui::currentWindow()) {
    ui::post([this] { About(); });
    return;
  }
  if (aboutWin && ui::isOpen(aboutWin)) {
    ui::raise(aboutWin);  // shows a hidden window and brings it to the front
    return;
  }
  ui::WindowOptions o;
  o.title = i18n::T("about.title");
  o.width = 400;
  o.height = 380;
  o.minWidth = 400;
  o.minHeight = 380;
  o.titleBar = ui::TitleBar::System;
  auto w = ui::openWindow(o, [this] { aboutView(); });
  if (!w) {
    util::logf("打开关于窗口失败: %v", w.error());
    return;
  }
  aboutWin = *w;
  setWindowIcon(aboutWin, "关于窗口设置图标失败: %v");
  // Closing About hides it; the next About shows the same window again.
  ui::WindowId id = aboutWin;
  ui::setCloseHandler(aboutWin, [id] {
    if (SDL_Window* sw = SDL_GetWindowFromID(id.value)) SDL_HideWindow(sw);
    return ui::Decision::Refuse;
  });
  ui::raise(aboutWin);
}

void App::aboutView() {
  const ui::Theme& t = ui::theme();
  ui::Node content =
      ui::column({.grow = 1,
                  .gap = 6,
                  .padding = ui::Insets::all(28),
                  .align = ui::Align::Center,
                  .justify = ui::Justify::Center,
                  .background = t.Background},
                 {
                     logoCard(92),
                     ui::gapOf(8),
                     ui::text("Corvo", {.size = fixedTextSize(24), .color = t.Text, .weight = ui::Weight::Bold}),
                     ui::text(i18n::T("about.tagline"), {.size = 12, .color = t.TextMuted}),
                     ui::gapOf(10),
                     ui::text(i18n::T("about.version") + version(), {.size = 11, .color = t.TextMuted}),
                     ui::text(platformLine(), {.size = fixedTextSize(11), .color = t.TextMuted}),
                     ui::text(toolchainLine(), {.size = 11, .color = t.TextMuted}),
                 });
  ui::renderFill(content);
}

}  // namespace app

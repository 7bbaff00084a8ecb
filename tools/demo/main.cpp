// corvo_demo: opens one window whose view is demoView(), for looking at the toolkit's helpers and
// for screenshots (tools/screenshot runs it under Xvfb).
#include "demo_view.h"
#include "ui/host.h"
#include "util/log.h"

int main() {
  ui::HostOptions options;
  options.fonts.uiSizes = {13, 15, 20};
  options.fonts.monoSizes = {13};
  return ui::run(options, [] {
    auto id = ui::openWindow({.title = "Corvo demo", .width = 1100, .height = 760, .minWidth = 480, .minHeight = 320},
                             demoView);
    if (!id) {
      util::logf("窗口打不开: %s", id.error());
      ui::exitLoop(1);
    }
  });
}

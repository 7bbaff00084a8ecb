// Entry point: log, crash guard, App, the UI host's loop. The toolkit's self-update plug-in of the
// original design has no counterpart here; updates come from the package that installed Corvo.
#include <exception>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/crash.h"
#include "app/dirs.h"
#include "app/command_line/command_line.h"
#include "app/instance/hand_over.h"
#include "app/logsetup.h"
#include "i18n/catalog.h"
#include "platform/locale.h"
#include "platform/process.h"
#include "ui/fonts.h"
#include "ui/host.h"
#include "ui/startup_trace.h"
#include "util/log.h"

int main(int argc, char** argv) {
  // Before SDL: X11 converts the window title through the locale.
  ui::startup_trace::mark("main");
  const std::string locale = platform::useUtf8Locale();
  app::SetupLog();
  util::logf("Corvo %s 启动", app::version());
  util::logf("字符区域: %s", locale);
  app::installCrashGuard(app::configDir());
  platform::ignoreSigpipe();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A second start hands its command line to the running window and ends before any window.
  if (!app::instance::ClaimSingleInstance("corvo", args)) {
    util::logf("命令行已交给运行中的实例");
    return 0;
  }
  auto a = app::New();
  app::openFromArgs(*a, args);
  ui::startup_trace::mark("app-created");
  ui::HostOptions options;
  options.fonts = app::fontSetupFor(a->set);
  options.startFailed = app::reportStartFailure;
  // The catalog's characters go into the first atlas, which the host rasterises beside SDL's start.
  for (std::string_view t : i18n::allTexts()) ui::fonts::addText(t);
  int code = ui::run(options, [&] { a->Start(); });
  if (code != 0) util::logf("界面事件循环出错，退出码 %d", code);
  return code;
}

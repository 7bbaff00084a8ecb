// Handed-over command lines (see second_instance.h).
#include "app/instance/second_instance.h"

#include <filesystem>
#include <thread>

#include "app/app.h"
#include "app/command_line/open_place.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/instance/hand_over.h"
#include "platform/paths.h"
#include "ui/host.h"
#include "util/log.h"
#include "util/signal_stack.h"

namespace app::instance {

void secondInstance(App& a, const std::vector<std::string>& args, const std::string& wd) {
  std::weak_ptr<DocsState> docs = a.docsState;
  // Waits for the UI thread, which raises the window and reports its root.
  auto root = askDocs<std::optional<std::string>>(docs, [](App& app) {
    if (app.win) ui::raise(app.win);
    return app.win ? std::optional<std::string>(app.root) : std::nullopt;
  });
  // An unset outer optional means no answer came from the UI thread; an unset inner one means
  // there is no window.
  if (!root || !*root) return;  // no window
  bool view = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--new-window") continue;
    // Applies to every path, wherever "--view" appears among the arguments.
    if (arg == "--view") {
      view = true;
    } else if (!arg.empty()) {
      // Relative paths resolve against the sender's folder, not this process's.
      paths.push_back(platform::isAbsolutePath(arg) ? platform::cleanPath(arg) : platform::joinPath(wd, arg));
    }
  }
  for (const std::string& path : paths) {
    std::error_code ec;
    auto st = std::filesystem::status(path, ec);
    // Paths whose status cannot be read are skipped.
    if (ec) continue;
    if (std::filesystem::is_directory(st)) {
      openProjectAt(a, path, "");
    } else if (view) {
      OpenView(a, path);
    } else if (!root->value().empty() && platform::within(path, root->value())) {
      OpenFile(a, path);
    } else {
      openProjectAt(a, platform::parentPath(path), path);
    }
  }
}

void install(Services& s) {
  App& a = s.app;
  s.events.started.subscribe(Phase::Start, [&a] {
    std::thread([&a] {
      // Set up on this thread, which runs for the rest of the process.
      util::ensureSignalStack();
      while (auto m = nextMessage()) {
        try {
          secondInstance(a, m->args, m->wd);
        } catch (const std::exception& e) {
          util::logf("处理第二实例的命令行失败: %v", e.what());
        }
      }
    }).detach();
  });
  // Wakes the worker, so its loop ends.
  s.events.willQuit.subscribe(Phase::Stop, [] { stopWaiting(); });
}

}  // namespace app::instance

// A workbench App for benchmarks that drive the real views through the test host: a fresh
// configuration folder in /tmp (removed with the fixture) holding an empty workspace folder, the App
// built over it with a window id set so dialogs and watches behave as in the program. Create the
// ui::TestHost first.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/messages.h"

struct BenchApp {
  std::filesystem::path dir;   // the configuration folder
  std::filesystem::path work;  // the workspace, empty at first
  std::unique_ptr<app::App> a;

  explicit BenchApp(const std::string& name) {
    std::string tmpl = "/tmp/corvo-bench-" + name + "-XXXXXX";
    dir = ::mkdtemp(tmpl.data());
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    work = dir / "work";
    std::filesystem::create_directories(work);
    a = app::New();
    a->win = ui::WindowId{1};
    a->root = work.string();
    app::setMessageWindow(a->win);
  }
  ~BenchApp() {
    a.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

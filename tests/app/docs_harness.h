// Test support for the documents: an App built over a private configuration folder with a window id
// set (so watches start and dialogs show), a workspace folder of files, the workbench drawn with the
// message dialogs in the headless test host, and output lines collected. Test thread only (it is the
// UI thread).
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/core/key_layer.h"
#include "app/messages.h"
#include "app/docs/save.h"
#include "i18n/catalog.h"
#include "support/spine_env.h"
#include "ui/dialogs.h"
#include "ui/probe.h"
#include "ui/testhost.h"
#include "ui/widgets.h"

namespace docs_test {

using spine_test::readAll;
using spine_test::writeAll;

struct Harness {
  spine_test::TempDir cfg;
  spine_test::ScopedEnv xdg{"XDG_CONFIG_HOME", cfg.str().c_str()};
  spine_test::TempDir work;
  ui::TestHost host;
  std::unique_ptr<app::App> a;
  std::vector<std::string> out;  // output-panel lines

  explicit Harness(std::string_view lang = "zh-CN") {
    a = app::New();
    (void)i18n::SetLang(lang);
    a->win = ui::WindowId{1};
    a->root = work.str();
    app::setMessageWindow(a->win);
    a->services.events.outputLine.subscribe(app::Phase::Announce,
                                            [this](const std::string& line) { out.push_back(line); });
    host.setView([this] {
      app::runGlobalKeys(*a);  // the window view's key pass
      ui::Node n = a->workbenchView();
      ui::renderFill(n);
      ui::messageDialogLayer();
    });
    host.frame();
  }
  ~Harness() {
    // Dialogs are queued process-wide: answer what is left so the next test starts with none.
    for (int i = 0; i < 50 && ui::queuedMessages() > 0; ++i) host.press("Escape");
    app::setMessageWindow({});
    (void)i18n::SetLang("zh-CN");
  }

  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = work.str(name);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    writeAll(p, bytes);
    return p;
  }
  std::string path(const std::string& name) const { return work.str(name); }

  app::Doc& open(const std::string& p, app::OpenMode mode = app::OpenMode::Normal) {
    auto r = app::loadDocMode(*a, p, mode);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return **r;
  }

  // Draws frames until cond holds or about four seconds pass (workers and watches post from their
  // own threads).
  template <class F>
  bool until(F cond, std::chrono::milliseconds limit = std::chrono::milliseconds(4000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      host.frame();
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Draws frames for a while (to show that nothing happens).
  void idle(std::chrono::milliseconds span) {
    until([] { return false; }, span);
  }

  // Writes the document through writeDoc and waits for the outcome (writes run on the save worker).
  util::Status save(app::Doc& d) {
    std::optional<util::Status> got;
    app::writeDoc(*a, d, [&](app::App&, const util::Status& st) { got = st; });
    until([&] { return got.has_value(); });
    if (!got) return util::fail("the write did not finish");
    return *got;
  }

  static bool shown(std::string_view text) { return ui::probe::findText(text) != nullptr; }
  bool clickButton(std::string_view label) {
    const ui::probe::Item* b = ui::probe::findRole("button", label);
    if (!b) return false;
    host.click(b->rect.centerX(), b->rect.centerY());
    return true;
  }
};

}  // namespace docs_test

// The welcome view through the test host: it draws the logo, the name, the tagline with the version
// and "Open Folder" in the current language; clicking the button (or Ctrl+O) runs the folder picker;
// nothing is clipped in the smallest window in either language.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/workbench/dialog_frame.h"
#include "i18n/catalog.h"
#include "support/spine_env.h"
#include "ui/probe.h"
#include "ui/testhost.h"
#include "ui/widgets.h"

namespace {

using spine_test::ScopedEnv;
using spine_test::TempDir;

// Members are built in declaration order, so the temporary directory exists before XDG_CONFIG_HOME
// points into it, and CORVO_LIGHT is unset before app::New() runs. Destruction runs in reverse:
// the App goes first, and only then are the variables restored and the directory removed.
struct WelcomeFixture : ::testing::Test {
  TempDir t;
  ScopedEnv xdg{"XDG_CONFIG_HOME", t.str().c_str()};
  ScopedEnv light{"CORVO_LIGHT", nullptr};
  std::unique_ptr<app::App> a = app::New();
  // Counts calls to the replaced pickFolder service; the click and shortcut tests expect exactly
  // 1.
  int picked = 0;
  void SetUp() override {
    a->win = ui::WindowId{1};  // the test host stands in for the window
    // Swapping the service for a counter lets a test check that the picker was requested without
    // showing one.
    a->services.pickFolder = [this] { ++picked; };
  }
  // Resets the language to zh-CN after each test, since the language-switch test leaves it on
  // English; the bool result of SetLang is discarded on purpose.
  void TearDown() override { (void)i18n::SetLang("zh-CN"); }
  // The callback rebuilds the welcome node on every frame, which is why a language change shows on
  // the very next frame.
  std::function<void()> view() {
    return [this] {
      ui::Node n = a->welcomeView();
      ui::renderFill(n);
    };
  }
};

TEST_F(WelcomeFixture, OpenFolderRunsThePicker) {
  ui::TestHost host;
  host.frame(view());
  // These Chinese strings assume the fixture starts in zh-CN, the language TearDown restores.
  const ui::probe::Item* button = ui::probe::findText("打开文件夹");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->role, "button");
  EXPECT_NE(ui::probe::findText("轻量的多语言集成开发环境 · v26.0.0.9"), nullptr);
  EXPECT_NE(ui::probe::findText("Corvo"), nullptr);
  EXPECT_NE(ui::probe::findRole("image", ""), nullptr);
  ASSERT_TRUE(host.clickText("打开文件夹"));
  EXPECT_EQ(picked, 1);
}

TEST_F(WelcomeFixture, CtrlOOpensTheFolderPickerFromTheWindow) {
  ui::TestHost host;
  host.frame([this] { a->view(); });
  ASSERT_TRUE(host.press("Ctrl+O"));
  EXPECT_EQ(picked, 1);
}

// The change goes through the settings path: the current settings are copied into the dialog copy,
// only Language changes, then they are applied. After that, the Chinese button text must be gone,
// not just joined by the English one.
TEST_F(WelcomeFixture, LanguageSwitchChangesTheTextsOnTheNextFrame) {
  ui::TestHost host;
  host.frame(view());
  ASSERT_NE(ui::probe::findText("或按 Ctrl+O"), nullptr);
  a->setDlg = a->set;
  a->setDlg.Language = "en";
  a->applySettings(a->setDlg);
  host.frame(view());
  EXPECT_NE(ui::probe::findText("Open Folder"), nullptr);
  EXPECT_NE(ui::probe::findText("or press Ctrl+O"), nullptr);
  EXPECT_EQ(ui::probe::findText("打开文件夹"), nullptr);
}

// Each language gets a fresh 720x480 host and the full window view. Every text and button
// rectangle must lie inside the window, and the count of at least 5 keeps an empty frame from
// passing.
TEST_F(WelcomeFixture, NothingIsClippedInTheSmallestWindow) {
  for (const char* lang : {"zh-CN", "en"}) {
    ASSERT_TRUE(i18n::SetLang(lang));
    ui::TestHost::Options o;
    o.width = 720;
    o.height = 480;
    ui::TestHost host(o);
    host.frame([this] { a->view(); });
    int texts = 0;
    for (const auto& item : ui::probe::lastFrame()) {
      if (item.role != "text" && item.role != "button") continue;
      ++texts;
      EXPECT_GE(item.rect.x, 0) << lang << ": " << item.text;
      EXPECT_GE(item.rect.y, 0) << lang << ": " << item.text;
      EXPECT_LE(item.rect.x + item.rect.w, 720) << lang << ": " << item.text;
      EXPECT_LE(item.rect.y + item.rect.h, 480) << lang << ": " << item.text;
    }
    EXPECT_GE(texts, 5) << lang;
  }
}

// With no dismiss handler, no close button is drawn and Escape leaves both flags set, so the
// dialog is still drawn two frames later.
TEST_F(WelcomeFixture, DialogWithoutDismissReappearsAfterEscape) {
  ui::TestHost host;
  bool open = true, shown = false;
  int dismissed = 0;
  app::DialogDesc d;
  d.id = "test-dialog";
  d.title = "Title";
  d.buttons = {{"OK", true, false, [&] { open = false; }}};
  auto draw = [&] { app::showDialog(&open, &shown, d); };
  host.frame(draw);
  EXPECT_EQ(ui::probe::findId("##dialogClose"), nullptr);
  host.press("Escape");
  // The two frames give the dialog time to react to the Escape press before the flags are read.
  host.frames(2);
  EXPECT_TRUE(open);
  EXPECT_TRUE(shown);
  EXPECT_NE(ui::probe::findText("Title"), nullptr);

  // With a dismiss handler that closes it, Escape closes the dialog.
  d.dismiss = [&] {
    ++dismissed;
    open = false;
  };
  // The same desc, now with dismiss set, shows the close button, and Escape calls the handler
  // exactly once.
  host.frame(draw);
  EXPECT_NE(ui::probe::findId("##dialogClose"), nullptr);
  host.press("Escape");
  host.frames(2);
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(open);
  EXPECT_EQ(ui::probe::findText("Title"), nullptr);
}

}  // namespace

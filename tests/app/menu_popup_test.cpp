// The pop-up menu component in the test host: rows with their key hints, a click runs the command
// and closes the menu; a disabled row runs nothing.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/core/services.h"
#include "app/workbench/menu_popup.h"
#include "i18n/catalog.h"
#include "support/spine_env.h"
#include "ui/probe.h"
#include "ui/testhost.h"

namespace {

using spine_test::ScopedEnv;
using spine_test::TempDir;

TEST(MenuPopup, AClickRunsTheCommandAndClosesTheMenu) {
  TempDir t;
  ScopedEnv xdg{"XDG_CONFIG_HOME", t.str().c_str()};
  auto a = app::New();
  (void)i18n::SetLang("en");
  a->win = ui::WindowId{1};
  ui::TestHost host;
  bool open = true;
  const auto& items = a->services.menus.items("menu.view");
  host.setView([&] { app::menuPopup("##viewMenu", &open, 40, 40, items, a->services); });
  host.frames(2);
  const ui::probe::Item* row = ui::probe::findRole("menuitem", "Word Wrap");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(host.clickText("Word Wrap"));
  host.frames(2);
  EXPECT_FALSE(open);
  EXPECT_TRUE(a->applied.SoftWrap);
  EXPECT_EQ(ui::probe::findRole("menuitem", "Word Wrap"), nullptr);
  app::flushSettingsWrites();
  (void)i18n::SetLang("zh-CN");
}

}  // namespace

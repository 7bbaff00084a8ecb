// The App record's start-up rules: the light theme forced by the environment (for the run only),
// the window title, the bottom-panel order and the window themes with their accents.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/core/services.h"
#include "app/theme.h"
#include "support/spine_env.h"

namespace {

using spine_test::readAll;
using spine_test::ScopedEnv;
using spine_test::TempDir;
using spine_test::writeAll;

// Only the exact text "1" forces light, in either variable: "true", " 1" and "0" do not, and a
// legacy "1" still wins over CORVO_LIGHT "0".
TEST(AppStart, LightForcedOnlyByExactlyOne) {
  struct Case {
    const char* corvo;
    const char* tarnwood;
    bool forced;
  } cases[] = {
      {"1", nullptr, true},   {"true", nullptr, false}, {"", nullptr, false}, {"0", nullptr, false},
      {nullptr, "1", true},   {"0", "1", true},         {nullptr, nullptr, false}, {" 1", nullptr, false},
  };
  for (const auto& c : cases) {
    // A null value means the variable is unset, which the failure message prints as "unset".
    ScopedEnv a("CORVO_LIGHT", c.corvo), b("TARNWOOD_LIGHT", c.tarnwood);
    EXPECT_EQ(app::lightForcedByEnv(), c.forced) << (c.corvo ? c.corvo : "unset") << " / "
                                                 << (c.tarnwood ? c.tarnwood : "unset");
  }
}

// The file on disk asks for dark while the environment forces light.
TEST(AppStart, ForcedLightIsNeverSaved) {
  TempDir t;
  ScopedEnv xdg("XDG_CONFIG_HOME", t.str().c_str());
  ScopedEnv light("CORVO_LIGHT", "1");
  std::filesystem::create_directories(t.str("corvo"));
  const std::string file = R"({"theme":"dark","light":false,"fontSize":14})";
  writeAll(t.str("corvo/settings.json"), file);

  auto a = app::New();
  // The run shows light while the loaded setting keeps "dark".
  EXPECT_TRUE(a->light);
  EXPECT_TRUE(a->th.light);
  EXPECT_EQ(a->set.Theme, "dark");
  // Nothing is written at start or on the way out.
  a->Close();
  // Closing leaves the file byte for byte as it was.
  EXPECT_EQ(readAll(t.str("corvo/settings.json")), file);

  // A later save of the dialog's copy keeps the user's dark choice on disk.
  a->setDlg.FontSize = 15;
  // The saved copy comes from the dialog's settings. The writes are flushed before the file is
  // read back.
  a->persistSettings();
  app::flushSettingsWrites();
  auto saved = app::loadSettingsFrom(t.str("corvo/settings.json"));
  EXPECT_EQ(saved.Theme, "dark");
  // The forced light never reaches the file: Light stays false, and only the font size changes.
  EXPECT_FALSE(saved.Light);
  EXPECT_EQ(saved.FontSize, 15);
  // Applying settings keeps the forced light chrome for the run.
  EXPECT_TRUE(a->light);
}

TEST(AppStart, DefaultsOfTheRecord) {
  TempDir t;
  ScopedEnv xdg("XDG_CONFIG_HOME", t.str().c_str());
  // Both light variables are cleared so the defaults below are not affected by the caller's
  // environment.
  ScopedEnv light("CORVO_LIGHT", nullptr), legacy("TARNWOOD_LIGHT", nullptr);
  auto a = app::New();
  const app::Workbench& w = a->services.workbench;
  EXPECT_EQ(w.sidebar, 250);
  EXPECT_TRUE(w.sidebarOn);
  EXPECT_TRUE(w.minimapOn);
  EXPECT_EQ(w.panelH, 168);
  // The default order is the seven panels with number 3 moved to the end.
  EXPECT_EQ(app::panelOrderToNumbers(w.panelOrder), (std::vector<int>{0, 1, 2, 4, 5, 6, 3}));
  EXPECT_FALSE(a->light);
  EXPECT_EQ(a->set, a->applied);
  // Starting alone creates no settings file.
  EXPECT_FALSE(std::filesystem::exists(t.str("corvo/settings.json")));
}

TEST(AppStart, PanelOrderNormalises) {
  // Duplicates and out-of-range numbers are dropped and the missing panels are added in default
  // order: {3,3,9,0} keeps 3,0 then adds 1,2,4,5,6; {-1,6,6} keeps 6 then adds 0,1,2,4,5,3.
  EXPECT_EQ(app::normalizePanelOrder({3, 3, 9, 0}), (std::vector<int>{3, 0, 1, 2, 4, 5, 6}));
  EXPECT_EQ(app::normalizePanelOrder({-1, 6, 6}), (std::vector<int>{6, 0, 1, 2, 4, 5, 3}));
  // In memory the pages are ids; the stored numbers convert both ways.
  EXPECT_EQ(app::panelOrderFromNumbers({3, 1}).front(), "panel.terminal");
  // Ids follow the same rule: the unknown id and the repeat are dropped and the other panels
  // follow in default order.
  EXPECT_EQ(app::normalizePanelIds({"panel.test", "panel.bogus", "panel.test"}),
            (std::vector<std::string>{"panel.test", "panel.run", "panel.problems", "panel.debug", "panel.breakpoints",
                                      "panel.coverage", "panel.terminal"}));
}

TEST(WindowTitle, FollowsWorkspaceAndActiveDocument) {
  struct Case {
    std::string root;
    std::optional<app::ActiveDocTitle> doc;
    std::string title;
  } cases[] = {
      {"", std::nullopt, ""},
      {"/home/u/proj", std::nullopt, "Corvo — proj"},
      {"/home/u/proj/", std::nullopt, "Corvo — proj"},
      {"/home/u/proj", app::ActiveDocTitle{"/home/u/proj/main.go", false}, "main.go — proj"},
      {"/home/u/proj", app::ActiveDocTitle{"/home/u/proj/a/b.go", true}, "● b.go — proj"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::windowTitle(c.root, c.doc), c.title) << c.root;
}

TEST(WindowTheme, TablesAndAccents) {
  ui::Theme dark = app::theme(false, ""), light = app::theme(true, "");
  EXPECT_EQ(dark.Background, ui::rgb(0x1B1E24));
  EXPECT_EQ(dark.InverseText, dark.Background);
  EXPECT_EQ(dark.Selection, ui::rgba(0x61AFEF, 0x42));
  EXPECT_EQ(light.Surface, ui::rgb(0xFFFFFF));
  EXPECT_EQ(light.Accent, ui::rgb(0x0969DA));
  EXPECT_EQ(light.Focus, light.Accent);
  EXPECT_EQ(light.Selection, ui::rgba(0x0969DA, 0x29));
  EXPECT_EQ(dark.cornerRadius, 8);
  // The third argument scales the font size; at 1.5 it must come out as 19.5.
  EXPECT_EQ(app::theme(false, "", 1.5f).fontSize, 19.5f);

  ui::Theme violet = app::theme(false, "violet");
  EXPECT_EQ(violet.Accent, ui::rgb(0xB083F0));
  EXPECT_EQ(violet.AccentText, ui::rgb(0x15181D));
  EXPECT_EQ(violet.Focus, violet.Accent);
  EXPECT_EQ(violet.Selection, ui::rgba(0xB083F0, 61));  // 255 x 0.24, rounded
  EXPECT_EQ(app::theme(true, "amber").AccentPressed, ui::rgb(0x8A3600));
  // An unknown accent keeps the theme's own.
  EXPECT_EQ(app::theme(true, "teal").Accent, light.Accent);
  EXPECT_EQ(app::accentColor("teal", false), ui::rgb(0x61AFEF));
  EXPECT_EQ(app::accentColor("green", true), ui::rgb(0x1A7F37));
  // 0.14 of 255 is 35.7, stored as 36.
  EXPECT_EQ(ui::withAlpha(dark.Accent, 0.14).a, 36);
}

}  // namespace

namespace {

// Each test gets its own config folder, with both light variables unset.
struct ChromeFixture : ::testing::Test {
  TempDir t;
  ScopedEnv xdg{"XDG_CONFIG_HOME", t.str().c_str()};
  ScopedEnv light{"CORVO_LIGHT", nullptr};
  ScopedEnv legacy{"TARNWOOD_LIGHT", nullptr};
};

TEST_F(ChromeFixture, SystemThemeIsFollowedOnlyWhenChosen) {
  auto a = app::New();
  a->set.Theme = "system";
  a->light = false;
  // With "system" chosen, each poll copies the system's light or dark into the app and its theme.
  a->themeTick(true);
  EXPECT_TRUE(a->light);
  EXPECT_TRUE(a->th.light);
  a->themeTick(false);
  EXPECT_FALSE(a->light);

  // An explicit theme ignores the system's answer.
  a->set.Theme = "dark";
  a->themeTick(true);
  EXPECT_FALSE(a->light);

  a->set.Theme = "system";
  // A forced light survives the system turning dark.
  a->forcedLight = true;
  a->light = true;
  a->themeTick(false);
  EXPECT_TRUE(a->light);
  // Polling never writes the settings.
  EXPECT_FALSE(std::filesystem::exists(t.str("corvo/settings.json")));
}

TEST_F(ChromeFixture, SetLightReplacesSystemWithTheExplicitChoiceAndSaves) {
  auto a = app::New();
  a->set.Theme = "system";
  // applied is set equal to set before the change, with "system" as the starting choice.
  a->applied = a->set;
  a->SetLight(true);
  EXPECT_TRUE(a->light);
  app::flushSettingsWrites();
  auto saved = app::loadSettingsFrom(t.str("corvo/settings.json"));
  // An explicit choice replaces "system" in the saved file as "light" or "dark".
  EXPECT_EQ(saved.Theme, "light");
  EXPECT_TRUE(saved.Light);

  a->SetLight(false);
  EXPECT_FALSE(a->light);
  app::flushSettingsWrites();
  EXPECT_EQ(app::loadSettingsFrom(t.str("corvo/settings.json")).Theme, "dark");
}

TEST_F(ChromeFixture, SoftWrapToggleIsSavedAndReachesTheEditors) {
  auto a = app::New();
  int editorUpdates = 0;
  // A Start-phase subscriber to settingsChanged receives the settings from before and after the
  // change.
  a->services.events.settingsChanged.subscribe(app::Phase::Start,
                                               [&](const app::settings& before, const app::settings& now) {
                                                 EXPECT_NE(before.SoftWrap, now.SoftWrap);
                                                 ++editorUpdates;
                                               });
  a->ToggleSoftWrap();
  EXPECT_TRUE(a->set.SoftWrap);
  // The toggle emits exactly one change, and its two settings differ in SoftWrap.
  EXPECT_EQ(editorUpdates, 1);
  app::flushSettingsWrites();
  EXPECT_TRUE(app::loadSettingsFrom(t.str("corvo/settings.json")).SoftWrap);
}

}  // namespace

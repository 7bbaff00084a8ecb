// The application's shape without the test host: events run by phase, will-save offers and guards,
// workbench slots by id, menus as rows, the switch of workspaces in its two events, and the soft-wrap
// and caret-position capabilities as installed in a real App.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/core/services.h"
#include "app/position/position.h"
#include "app/problems/problems.h"
#include "app/softwrap/softwrap.h"
#include "app/workbench/menu_popup.h"
#include "app/workbench/status_bar.h"
#include "i18n/catalog.h"
#include "support/spine_env.h"

namespace {

using spine_test::ScopedEnv;
using spine_test::TempDir;

// Gives each test a fresh temporary folder as XDG_CONFIG_HOME and clears CORVO_LIGHT before the
// App exists. Members initialise in declaration order, so the App is built only after both
// variables are set. The soft-wrap test reads its settings file back from inside that folder.
// SetUp switches to English so labels compare as English text, and TearDown puts zh-CN back.
struct ShapeFixture : ::testing::Test {
  TempDir t;
  ScopedEnv xdg{"XDG_CONFIG_HOME", t.str().c_str()};
  ScopedEnv light{"CORVO_LIGHT", nullptr};
  std::unique_ptr<app::App> a = app::New();
  void SetUp() override { (void)i18n::SetLang("en"); }
  void TearDown() override { (void)i18n::SetLang("zh-CN"); }
};

// Subscribers run by phase, not by when they subscribed: Save, then Reset, then Announce. Within
// one phase they keep subscription order. Unsubscribing by the returned token removes only that
// subscriber.
TEST(Events, SubscribersRunByPhaseThenInSubscriptionOrder) {
  app::Event<int> e;
  std::vector<std::string> ran;
  e.subscribe(app::Phase::Announce, [&](int) { ran.push_back("announce"); });
  const int token = e.subscribe(app::Phase::Save, [&](int) { ran.push_back("save1"); });
  e.subscribe(app::Phase::Save, [&](int v) { ran.push_back("save2:" + std::to_string(v)); });
  e.subscribe(app::Phase::Reset, [&](int) { ran.push_back("reset"); });
  e.emit(7);
  // "announce" subscribed first but runs last, because its phase comes after Save and Reset.
  EXPECT_EQ(ran, (std::vector<std::string>{"save1", "save2:7", "reset", "announce"}));
  ran.clear();
  e.unsubscribe(token);
  e.emit(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"save2:1", "reset", "announce"}));
}

// A guard with no subscribers allows. Otherwise subscribers are asked in phase order, and asking
// ends at the first Refuse. The Save subscriber refuses, so the Stop subscriber is never reached
// and asked stays 1.
TEST(Events, GuardsStopAtTheFirstRefusal) {
  app::Guard g;
  EXPECT_EQ(g.ask(), ui::Decision::Allow);
  int asked = 0;
  g.subscribe(app::Phase::Stop, [&] { return ++asked, ui::Decision::Allow; });
  g.subscribe(app::Phase::Save, [&] { return ++asked, ui::Decision::Refuse; });
  EXPECT_EQ(g.ask(), ui::Decision::Refuse);
  EXPECT_EQ(asked, 1);
}

// An empty id is rejected and add returns false. The same id under another kind is a separate
// slot. Re-adding an id replaces the old slot and re-sorts it, so panel.test at order 5 now sorts
// before run (10) and problems (20).
TEST(Slots, OrderedByOrderAndReplacedById) {
  app::Slots s;
  auto slot = [](std::string id, int order) { return app::viewSlot(std::move(id), order, {}); };
  EXPECT_FALSE(s.add(app::SlotKind::PanelPage, slot("", 1)));
  s.add(app::SlotKind::PanelPage, slot("panel.test", 50));
  s.add(app::SlotKind::PanelPage, slot("panel.run", 10));
  s.add(app::SlotKind::StatusItem, slot("panel.run", 0));  // another kind: another slot
  s.add(app::SlotKind::PanelPage, slot("panel.problems", 20));
  s.add(app::SlotKind::PanelPage, slot("panel.test", 5));  // replaces, and moves by its new order
  std::vector<std::string> ids;
  for (const app::Slot* p : s.of(app::SlotKind::PanelPage)) ids.push_back(p->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"panel.test", "panel.run", "panel.problems"}));
  EXPECT_EQ(s.of(app::SlotKind::StatusItem).size(), 1u);
  EXPECT_EQ(s.find(app::SlotKind::PanelPage, "panel.run")->order, 10);
  EXPECT_EQ(s.find(app::SlotKind::SidebarView, "panel.run"), nullptr);
}

TEST_F(ShapeFixture, MenuRowsComeFromTheRegistryAndTheKeymap) {
  app::Services& s = a->services;
  // Gives a command with no key binding whose enabled check always fails, to show a disabled row
  // with an empty shortcut.
  s.commands.add({.id = "test.never", .titleKey = "menu.edit.undo", .icon = "", .run = [] {},
                  .enabled = [] { return false; }});
  using app::menuCommand;
  using app::menuSeparator;
  const std::vector<app::MenuItem> items = {
      menuSeparator(),
      menuCommand("file.save"),
      menuSeparator(),
      menuSeparator(),
      menuCommand("no.such.command"),
      {"", "menu.view", {menuCommand("view.zoomIn"), menuCommand("test.never")}},
      menuSeparator(),
  };
  // Seven items become five rows. The leading and trailing separators are dropped, the doubled
  // pair collapses to one, and the unknown command leaves no row. The submenu becomes a Heading
  // row, with its two commands below it at depth 1.
  const std::vector<app::MenuRow> rows = app::menuRows(items, s);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].label, "Save");
  EXPECT_EQ(rows[0].shortcut, "Ctrl+S");
  EXPECT_TRUE(rows[0].disabled);  // no document open
  EXPECT_EQ(rows[1].kind, app::MenuRow::Kind::Separator);
  EXPECT_EQ(rows[2].kind, app::MenuRow::Kind::Heading);
  EXPECT_EQ(rows[2].label, "View");
  EXPECT_EQ(rows[3].command, "view.zoomIn");
  EXPECT_EQ(rows[3].depth, 1);
  EXPECT_FALSE(rows[3].disabled);
  EXPECT_TRUE(rows[4].disabled);
  EXPECT_EQ(rows[4].shortcut, "");
}

// Switching workspaces: the old state is kept and dropped before the root changes, the new one loaded
// after, each step in its phase, whatever the order the capabilities subscribed in.
TEST_F(ShapeFixture, WorkspaceSwitchRunsItsStepsInPhaseOrder) {
  std::vector<std::string> steps;
  app::AppEvents& ev = a->services.events;
  // The name is captured by value, but a->root is read when the step runs. Each record therefore
  // shows the root at that moment and the folder passed to the event.
  auto step = [&](std::string name) {
    return [&, name](const std::string& folder) { steps.push_back(name + "@" + a->root + ">" + folder); };
  };
  ev.workspaceChanged.subscribe(app::Phase::Restore, step("restoreSession"));
  ev.workspaceWillChange.subscribe(app::Phase::Stop, step("closeServers"));
  ev.workspaceChanged.subscribe(app::Phase::Load, step("loadRunConfigs"));
  ev.workspaceWillChange.subscribe(app::Phase::Save, step("saveSession"));
  a->root = "/old";
  // The will-change event runs while root is still /old (Save before Stop). The changed event runs
  // after root becomes /new (Load before Restore). Both hold even though the subscriptions were
  // made in mixed order.
  a->setRoot("/new");
  EXPECT_EQ(steps, (std::vector<std::string>{"saveSession@/old>/new", "closeServers@/old>/new",
                                             "loadRunConfigs@/new>/new", "restoreSession@/new>/new"}));
}

// The worked example of src/app/README.md: one capability adds a command, a key, menu entries and a
// status item, all through the services.
TEST_F(ShapeFixture, SoftWrapIsACommandAKeyMenuEntriesAndAStatusItem) {
  app::Services& s = a->services;
  const app::Command* cmd = s.commands.find("view.toggleSoftWrap");
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(i18n::T(cmd->titleKey), "Word Wrap");
  // The chord is looked up in the Editor key context. Alt+Z must also show as the shortcut on both
  // menu rows below.
  const std::string* bound = s.keymap.lookup(*app::parseChord("Alt+Z"), app::KeyContext::Editor);
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(*bound, "view.toggleSoftWrap");
  for (const char* menu : {"menu.view", "editor.context"}) {
    const auto rows = app::menuRows(s.menus.items(menu), s);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const app::MenuRow& r) {
      return r.command == "view.toggleSoftWrap" && r.shortcut == "Alt+Z";
    })) << menu;
  }
  ASSERT_NE(s.workbench.slots.find(app::SlotKind::StatusItem, "status.softWrap"), nullptr);

  // With wrap off the status label is absent; after the toggle it reads "Wrap".
  EXPECT_EQ(app::softwrap::statusLabel(a->applied), std::nullopt);
  EXPECT_EQ(s.commands.run("view.toggleSoftWrap"), app::RunResult::Ran);
  EXPECT_TRUE(a->applied.SoftWrap);
  EXPECT_EQ(app::softwrap::statusLabel(a->applied), "Wrap");
  // Flushes pending settings writes so the file under the test's config folder holds the toggle
  // before it is read back.
  app::flushSettingsWrites();
  EXPECT_TRUE(app::loadSettingsFrom(t.str("corvo/settings.json")).SoftWrap);
}

// In "ab\n😀x\n" the emoji takes bytes 3 to 6 and counts as two UTF-16 units. So byte 7 ('x') is
// column 3, and byte 8 is column 4. This test is not on the fixture, so it sets the language
// itself and then checks the zh-CN label.
TEST(Position, LineAndUtf16ColumnFromOne) {
  (void)i18n::SetLang("en");
  textbuf::Buffer b("ab\n😀x\n");
  const textbuf::Snapshot& snap = b.current();
  struct Case {
    int64_t byte;
    const char* label;
  } cases[] = {{0, "Ln 1, Col 1"}, {2, "Ln 1, Col 3"}, {3, "Ln 2, Col 1"}, {7, "Ln 2, Col 3"}, {8, "Ln 2, Col 4"}};
  for (const Case& c : cases) EXPECT_EQ(app::position::positionLabel(snap, textbuf::ByteOffset{c.byte}), c.label);
  (void)i18n::SetLang("zh-CN");
  EXPECT_EQ(app::position::positionLabel(snap, textbuf::ByteOffset{3}), "行 2，列 1");
}

// Problems are kept per document id. In each entry's fifth value, 0 counts as an error and 1 as a
// warning, while 2 and 3 count as neither. Document 1 gives 1 error and 2 warnings; document 2
// gives none. forget drops only the given document.
TEST(Problems, CountsByDocumentAndForgets) {
  app::Problems p;
  p.set(1, {{"a.go", 1, 1, "x", 0, ""}, {"a.go", 2, 1, "y", 1, ""}, {"a.go", 3, 1, "z", 1, "vet"}, {"a.go", 4, 1, "h", 3, ""}});
  p.set(2, {{"b.go", 1, 1, "x", 2, ""}});
  EXPECT_EQ(p.counts(1).errors, 1);
  EXPECT_EQ(p.counts(1).warnings, 2);
  EXPECT_EQ(p.counts(2).errors + p.counts(2).warnings, 0);
  p.forget(1);
  EXPECT_TRUE(p.of(1).empty());
  EXPECT_EQ(p.of(2).size(), 1u);
}

}  // namespace

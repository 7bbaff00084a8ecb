// The project tree drawn in the sidebar: clicks open files and toggle folders, Ctrl and Shift select
// without opening, revealing the active file expands its folders and selects it.
#include <imgui.h>

#include "app/tree/tree_model.h"
#include "docs_harness.h"

namespace docs_test {
namespace {

const ui::probe::Item* row(const std::string& path) { return ui::probe::findId("treerow:" + path); }

struct TreeHarness : Harness {
  TreeHarness() : Harness("en") {
    file("src/main.go", "package main\n");
    file("src/util.go", "package main\n");
    file("b.txt", "b\n");
    file("c.txt", "c\n");
    a->Refresh();  // the first frame listed the folder before these files existed
    EXPECT_TRUE(until([&] { return row(path("c.txt")) != nullptr; }));
  }
  app::TreeState& tree() { return a->services.workbench.tree; }
  bool clickRow(const std::string& rel, app::tree::ClickMod mod = app::tree::ClickMod::Plain) {
    const ui::probe::Item* r = row(path(rel));
    if (!r) return false;
    ImGui::GetIO().KeyCtrl = mod == app::tree::ClickMod::Ctrl;
    ImGui::GetIO().KeyShift = mod == app::tree::ClickMod::Shift;
    host.click(r->rect.centerX(), r->rect.centerY());
    ImGui::GetIO().KeyCtrl = false;
    ImGui::GetIO().KeyShift = false;
    host.frame();
    return true;
  }
  bool opened(const std::string& rel) const {
    for (const auto& d : a->docs)
      if (d->path == path(rel)) return true;
    return false;
  }
};

TEST(TreeView, ClickOpensAFileAndTogglesAFolder) {
  TreeHarness h;
  ASSERT_NE(row(h.path("src")), nullptr);
  EXPECT_EQ(row(h.path("src/main.go")), nullptr);
  // Folders first, then files.
  EXPECT_LT(row(h.path("src"))->rect.y, row(h.path("b.txt"))->rect.y);

  ASSERT_TRUE(h.clickRow("src"));
  ASSERT_NE(row(h.path("src/main.go")), nullptr);
  EXPECT_GT(row(h.path("src/main.go"))->rect.x + 1, row(h.path("src"))->rect.x);

  ASSERT_TRUE(h.clickRow("src/main.go"));
  EXPECT_TRUE(h.until([&] { return h.a->active == h.path("src/main.go"); }));
  EXPECT_EQ(h.tree().sel, (std::set<std::string>{h.path("src/main.go")}));

  ASSERT_TRUE(h.clickRow("src"));
  EXPECT_EQ(row(h.path("src/main.go")), nullptr);
}

TEST(TreeView, CtrlAndShiftSelectWithoutOpening) {
  TreeHarness h;
  ASSERT_TRUE(h.clickRow("src"));  // plain: expands, anchors at src
  ASSERT_TRUE(h.clickRow("b.txt", app::tree::ClickMod::Ctrl));
  EXPECT_EQ(h.tree().sel, (std::set<std::string>{h.path("src"), h.path("b.txt")}));
  ASSERT_TRUE(h.clickRow("src/util.go", app::tree::ClickMod::Shift));
  // From the anchor (b.txt, set by the Ctrl-click) up to util.go in the visible order.
  EXPECT_EQ(h.tree().sel, (std::set<std::string>{h.path("src/util.go"), h.path("b.txt")}));
  h.idle(std::chrono::milliseconds(100));
  EXPECT_TRUE(h.a->docs.empty());
  EXPECT_NE(row(h.path("src/main.go")), nullptr);  // src stayed open
  EXPECT_NE(row(h.path("b.txt"))->state.find("selected"), std::string::npos);
}

TEST(TreeView, RevealActiveExpandsAndSelectsTheFile) {
  TreeHarness h;
  h.open(h.path("src/util.go"));
  h.host.frame();
  EXPECT_EQ(row(h.path("src/util.go")), nullptr);
  ASSERT_EQ(h.a->services.commands.run("tree.revealActive"), app::RunResult::Ran);
  h.host.frame();
  ASSERT_NE(row(h.path("src/util.go")), nullptr);
  EXPECT_TRUE(h.tree().sel.contains(h.path("src/util.go")));
  EXPECT_FALSE(h.tree().revealPending);  // the row scrolled itself into view

  ASSERT_EQ(h.a->services.commands.run("tree.collapseAll"), app::RunResult::Ran);
  h.host.frame();
  EXPECT_EQ(row(h.path("src/util.go")), nullptr);
  ASSERT_EQ(h.a->services.commands.run("tree.expandAll"), app::RunResult::Ran);
  h.host.frame();
  EXPECT_NE(row(h.path("src/util.go")), nullptr);
}

TEST(TreeView, RefreshShowsNewFilesAndRightClickOpensTheContextMenu) {
  TreeHarness h;
  h.file("d.txt", "d\n");
  h.host.frame();
  EXPECT_EQ(row(h.path("d.txt")), nullptr);  // the listing is cached
  h.a->Refresh();
  EXPECT_TRUE(h.until([&] { return row(h.path("d.txt")) != nullptr; }));

  const ui::probe::Item* r = row(h.path("c.txt"));
  ASSERT_NE(r, nullptr);
  h.host.click(r->rect.centerX(), r->rect.centerY(), ui::MouseButton::Right);
  h.host.frame();
  EXPECT_EQ(h.tree().menuPath, h.path("c.txt"));
  EXPECT_NE(ui::probe::findId("menu.file.refresh"), nullptr);
  const ui::probe::Item* open = ui::probe::findId("menu.file.open");
  ASSERT_NE(open, nullptr);
  h.host.click(open->rect.centerX(), open->rect.centerY());
  EXPECT_TRUE(h.until([&] { return h.a->active == h.path("c.txt"); }));
  EXPECT_EQ(ui::probe::findId("menu.file.open"), nullptr);  // the choice closed the menu
}

// More rows than the window is tall: the tree scrolls, and the panel's footer and the status bar stay.
TEST(TreeView, ALongTreeScrollsInsideTheSidebar) {
  TreeHarness h;
  for (int i = 0; i < 120; ++i) h.file("many/f" + std::to_string(i) + ".txt", "x");
  h.a->Refresh();
  ASSERT_TRUE(h.until([&] { return row(h.path("many")) != nullptr; }));
  ASSERT_TRUE(h.clickRow("many"));
  const float bottom = ImGui::GetIO().DisplaySize.y;
  const ui::probe::Item* scroll = ui::probe::findId("sidebar.tree");
  ASSERT_NE(scroll, nullptr);
  EXPECT_LE(scroll->rect.y + scroll->rect.h, bottom);
  const ui::probe::Item* footer = ui::probe::findText(h.a->root);
  ASSERT_NE(footer, nullptr);
  EXPECT_LE(footer->rect.y + footer->rect.h, bottom);
}

}  // namespace
}  // namespace docs_test

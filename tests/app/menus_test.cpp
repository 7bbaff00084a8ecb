// The menu tree, the tab menu, the pop-up's placement and the edit commands: the title bar's menus
// in both languages, rows of commands still to come shown disabled, chords from the keymap, the tab
// menu's counts, and Edit > Paste reaching the field that had the keyboard instead of the editor.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "app/menus/editor_menu.h"
#include "app/menus/menu_tree.h"
#include "app/workbench/menu_popup.h"
#include "docs_harness.h"
#include "ui/clipboard.h"

namespace docs_test {
namespace {

// The rows as text: "—" for a divider, "(x)" around a disabled label, the shortcut after a tab.
std::vector<std::string> rowsOf(Harness& h, const std::string& menu) {
  std::vector<std::string> out;
  for (const app::MenuRow& r : app::menuRows(h.a->services.menus.items(menu), h.a->services)) {
    if (r.kind == app::MenuRow::Kind::Separator) {
      out.push_back("—");
      continue;
    }
    std::string s = r.disabled ? "(" + r.label + ")" : r.label;
    if (!r.shortcut.empty()) s += "\t" + r.shortcut;
    out.push_back(s);
  }
  return out;
}

void click(Harness& h, const ui::probe::Item* item) {
  ASSERT_NE(item, nullptr);
  h.host.click(item->rect.centerX(), item->rect.centerY());
  h.host.frame();
}

// Opens the title bar's menu bar, then one of its menus.
void openMenu(Harness& h, std::string_view title) {
  click(h, ui::probe::findId("menuButton"));
  click(h, ui::probe::findText(title));
}

TEST(Menus, TheBarShowsTheSixMenusInBothLanguages) {
  for (const auto& [lang, titles] :
       {std::pair{"en", std::vector<std::string>{"File", "Edit", "Run", "View", "Git", "Help"}},
        std::pair{"zh-CN", std::vector<std::string>{"文件", "编辑", "运行", "视图", "Git", "帮助"}}}) {
    Harness h(lang);
    h.host.setView([&] { h.a->view(); });
    h.host.frames(2);
    click(h, ui::probe::findId("menuButton"));
    float x = 0;
    for (const std::string& t : titles) {
      const ui::probe::Item* item = ui::probe::findText(t);
      ASSERT_NE(item, nullptr) << lang << ": " << t;
      EXPECT_GT(item->rect.x, x) << t;  // in this order, left to right
      x = item->rect.x;
    }
  }
}

TEST(Menus, RowsOfCommandsStillToComeAreDisabledUntilRegistered) {
  Harness h("en");
  std::vector<std::string> run = rowsOf(h, "menu.run");
  ASSERT_FALSE(run.empty());
  EXPECT_EQ(run[0], "(Build)\tCtrl+F9");
  EXPECT_EQ(run.back(), "(Clear Output)");
  int ran = 0;
  h.a->services.commands.add(
      {.id = "run.build", .titleKey = "menu.run.build", .icon = "", .run = [&] { ++ran; }, .enabled = {}});
  EXPECT_EQ(rowsOf(h, "menu.run")[0], "Build\tCtrl+F9");
  // A capability adding the same command to the menu does not list it twice.
  h.a->services.menus.add("menu.run", app::menuCommand("run.build"));
  EXPECT_EQ(rowsOf(h, "menu.run").size(), run.size());

  // The rows of File and the chords beside them come from the keymap table.
  EXPECT_EQ(rowsOf(h, "menu.file"),
            (std::vector<std::string>{"Open Folder…\tCtrl+O", "—", "(Save)\tCtrl+S", "Save All\tCtrl+Alt+S", "—",
                                      "(Close Tab)\tCtrl+W", "—", "(Recent Projects…)\tCtrl+R",
                                      "(Settings…)\tCtrl+,", "—", "Quit"}));
  const std::vector<std::string> view = rowsOf(h, "menu.view");
  EXPECT_EQ(view[0], "Project Explorer\tAlt+1");
  EXPECT_NE(std::find(view.begin(), view.end(), "Code Minimap\tCtrl+Shift+M"), view.end());
  // A title that names its key gets no second hint.
  EXPECT_EQ(rowsOf(h, "menu.edit")[1], "(Go to Symbol (Ctrl+T))");
}

TEST(Menus, EveryTreeTitleIsInBothLanguages) {
  for (const app::MenuTreeRow& r : app::menuTree()) {
    if (!*r.command) continue;
    for (const char* lang : {"en", "zh-CN"}) {
      const std::string* text = i18n::findText(lang, r.titleKey);
      EXPECT_TRUE(text && !text->empty()) << r.command << ": " << r.titleKey << " in " << lang;
    }
  }
}

TEST(Menus, TheTabMenuCountsTheTabsAroundTheActiveOne) {
  Harness h("en");
  const std::string a = h.open(h.file("a.txt", "a\n")).path;
  EXPECT_EQ(rowsOf(h, "tab.context"), (std::vector<std::string>{"Close", "—", "Close All (1)", "—", "Close Saved (1)"}));
  const std::string b = h.open(h.file("b.txt", "b\n")).path;
  app::Doc& c = h.open(h.file("c.txt", "c\n"));
  h.a->active = a;
  EXPECT_EQ(rowsOf(h, "tab.context"),
            (std::vector<std::string>{"Close", "Close to the Right (2)", "—", "Close Others (2)", "Close All (3)", "—",
                                      "Close Saved (3)"}));
  h.a->active = b;
  c.st->buffer().insert(textbuf::ByteOffset{0}, "x");
  EXPECT_EQ(rowsOf(h, "tab.context"),
            (std::vector<std::string>{"Close", "Close to the Left (1)", "Close to the Right (1)", "—",
                                      "Close Others (2)", "Close All (3)", "—", "Close Saved (2)"}));
  // Close Others on b keeps b only; the modified c asks first, and Don't Save closes it.
  h.a->services.commands.run("tabs.closeOthers");
  ASSERT_TRUE(h.until([] { return Harness::shown("Closing 2 file(s), 1 of them unsaved."); }));
  ASSERT_TRUE(h.clickButton("Don't save"));
  ASSERT_TRUE(h.until([&] { return h.a->docs.size() == 1; }));
  EXPECT_EQ(h.a->docs[0]->path, b);
}

TEST(Menus, ThePopupStaysInsideTheWindow) {
  struct Case {
    const char* what;
    ui::Rect anchor;
    float height, winW, winH;
    app::PopupPlacement want;
  };
  const Case cases[] = {
      {"below the anchor", {10, 30, 40, 20}, 100, 800, 600, {10, 52, 90}},
      {"near the right edge: moved left", {700, 30, 40, 20}, 100, 800, 600, {604, 52, 90}},
      {"near the bottom: above the anchor", {100, 500, 40, 20}, 200, 800, 600, {100, 298, 190}},
      {"a short window: at the top, scrolling", {10, 30, 40, 20}, 300, 800, 150, {10, 6, 128}},
      {"no window size known", {700, 500, 40, 20}, 200, 0, 0, {700, 522, 190}},
  };
  for (const Case& c : cases) {
    const app::PopupPlacement p = app::placePopup(c.anchor, c.height, c.winW, c.winH);
    EXPECT_EQ(p.x, c.want.x) << c.what;
    EXPECT_EQ(p.y, c.want.y) << c.what;
    EXPECT_EQ(p.listHeight, c.want.listHeight) << c.what;
  }
}

TEST(Menus, AMenuOpenedNearTheBottomRightIsDrawnInside) {
  Harness h("en");
  bool open = true;
  const ui::Rect anchor{1000, 700, 10, 10};
  h.host.setView([&] {
    app::menuPopupAt("##t", &open, anchor, h.a->services.menus.items("menu.edit"), h.a->services);
  });
  h.host.frames(2);
  const ImVec2 win = ImGui::GetIO().DisplaySize;
  const ui::probe::Item* first = ui::probe::findRole("menuitem", "Quick Open File");
  ASSERT_NE(first, nullptr);
  EXPECT_LE(first->rect.x + first->rect.w, win.x - 6);
  EXPECT_GE(first->rect.y, 0);
}

TEST(Menus, EditCommandsGoToTheWidgetThatHadTheKeyboard) {
  Harness h("en");
  h.host.setView([&] { h.a->view(); });
  const std::string text = "hello world\n";
  app::Doc& d = h.open(h.file("e.txt", text));
  h.host.frames(3);
  ASSERT_TRUE(d.st->hasFocus());
  ui::setClipboardText("XY");
  // The find field has the keyboard: Edit > Paste pastes into it, the file is untouched.
  ASSERT_TRUE(h.host.press("Ctrl+F"));
  h.host.frames(2);
  h.host.type("wor");
  h.host.frames(2);
  ASSERT_EQ(ui::probe::findId("find")->text, "wor");
  openMenu(h, "Edit");
  click(h, ui::probe::findRole("menuitem", "Paste"));
  h.host.frames(4);
  EXPECT_EQ(ui::probe::findId("find")->text, "worXY");
  EXPECT_EQ(d.st->buffer().text(), text);
  // Typing goes on in the field.
  EXPECT_EQ(ui::probe::findId("find")->state, "focused");
  h.host.sendText("z");
  h.host.flushInput();
  EXPECT_EQ(ui::probe::findId("find")->text, "worXYz");
  EXPECT_EQ(d.st->buffer().text(), text);

  // Back in the editor (Escape closes the bar): Edit > Paste reaches the file.
  ASSERT_TRUE(h.host.press("Escape"));
  h.host.frames(3);
  ASSERT_TRUE(d.st->hasFocus());
  d.st->setCaret(textbuf::ByteOffset{0});
  openMenu(h, "Edit");
  click(h, ui::probe::findRole("menuitem", "Paste"));
  h.host.frames(2);
  EXPECT_EQ(d.st->buffer().text(), "XY" + text);
  // Ctrl+Z with the editor focused undoes once (the editor's own key; the command does not run too).
  ASSERT_TRUE(h.host.sendKey("Ctrl+Z"));
  h.host.flushInput();
  EXPECT_EQ(d.st->buffer().text(), text);
}

TEST(Menus, TheEditorMenuOpensOnARightClickAndCopiesPaths) {
  Harness h("en");
  h.host.setView([&] { h.a->view(); });
  const std::string p = h.file("sub/x.go", "package x\n");
  h.open(p);
  h.host.frames(3);
  const ui::probe::Item* line = ui::probe::findId("line:0:0");
  ASSERT_NE(line, nullptr);
  h.host.click(line->rect.x + 20, line->rect.centerY(), ui::MouseButton::Right);
  h.host.frames(2);
  const ui::probe::Item* rel = ui::probe::findRole("menuitem", "Copy Relative Path");
  ASSERT_NE(rel, nullptr);
  // Rows of the language tools still to come are there, disabled; no divider starts or ends the menu.
  const std::vector<std::string> rows = rowsOf(h, "editor.context");
  EXPECT_EQ(rows.front(), "(Code Actions (Alt+Enter))");
  EXPECT_EQ(rows.back(), "Copy Absolute Path");
  click(h, rel);
  EXPECT_EQ(ui::clipboardText(), "sub/x.go");
  EXPECT_EQ(app::menus::relativeToRoot("/w/ab.go", "/w/a"), "/w/ab.go");
  EXPECT_EQ(app::menus::relativeToRoot("/w/a/b/c.go", "/w/a"), "b/c.go");
}

}  // namespace
}  // namespace docs_test

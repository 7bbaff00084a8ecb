// The workbench frame: layout arithmetic without the toolkit, then through the test host the
// splitters, the rail's page buttons (click, drag to reorder, its feedback and click rules), the
// panel's fallback page and the status row.
#include <gtest/gtest.h>

#include <imgui.h>

#include "app/workbench/layout_model.h"
#include "docs_harness.h"

namespace docs_test {
namespace {

TEST(WorkbenchLayout, SplitterLimits) {
  struct Case {
    float width, windowW, expect;
  } sidebar[] = {{1250, 1280, 860}, {-250, 1280, 190}, {300, 500, 80}, {300, 300, 0}, {300, 0, 300}};
  for (const Case& c : sidebar) EXPECT_EQ(app::clampSidebar(c.width, c.windowW), c.expect) << c.width << " in " << c.windowW;
  EXPECT_EQ(app::panelMax(800), 500);
  EXPECT_EQ(app::panelMax(350), 96);
  EXPECT_EQ(app::panelMax(0), 96);
  EXPECT_EQ(app::clampPanel(1000, 350), 96);
  EXPECT_EQ(app::clampPanel(10, 800), 96);
}

TEST(WorkbenchLayout, RailDropSlotAndMovingShownPages) {
  EXPECT_EQ(app::railDropSlot(4, -140, 5), 0);
  EXPECT_EQ(app::railDropSlot(0, 17.5f, 5), 1);  // halves away from zero
  EXPECT_EQ(app::railDropSlot(0, 17.4f, 5), 0);
  EXPECT_EQ(app::railDropSlot(1, 1000, 5), 4);  // beyond the last slot: the last slot
  EXPECT_EQ(app::railDropSlot(2, 10, 0), 0);
  // The Part's example with numbers: 0,1,2,4,5,6,3, debug and breakpoints hidden; Terminal to the top.
  auto hiddenDebug = [](const std::string& id) { return id != "panel.debug" && id != "panel.breakpoints"; };
  const auto moved = app::moveVisiblePanel(app::defaultPanelOrder(), 4, 0, hiddenDebug);
  EXPECT_EQ(app::panelOrderToNumbers(moved), (std::vector<int>{3, 0, 2, 4, 1, 5, 6}));
  EXPECT_EQ(app::moveVisiblePanel(app::defaultPanelOrder(), 2, 2, hiddenDebug), app::defaultPanelOrder());
  EXPECT_EQ(app::moveVisiblePanel(app::defaultPanelOrder(), 9, 0, hiddenDebug), app::defaultPanelOrder());
}

const ui::probe::Item* item(std::string_view id) {
  for (const auto& it : ui::probe::lastFrame())
    if (it.id == id) return &it;
  return nullptr;
}

TEST(Workbench, SplittersDragWithinTheirLimitsAndTheSessionHearsOnce) {
  Harness h("en");
  int told = 0;
  h.a->services.events.layoutChanged.subscribe(app::Phase::Save, [&] { ++told; });
  app::Workbench& w = h.a->services.workbench;
  auto splitter = [&](std::string_view id) {
    const ui::probe::Item* s = item(id);
    EXPECT_NE(s, nullptr) << id;
    return s ? s->rect : ui::Rect{};
  };
  ui::Rect r = splitter("##sidebarSplitter");
  h.host.drag(r.centerX(), r.centerY(), r.centerX() + 1000, r.centerY());
  EXPECT_EQ(w.sidebar, 1280 - 420);
  h.host.frame();
  r = splitter("##sidebarSplitter");
  h.host.drag(r.centerX(), r.centerY(), r.centerX() - 1500, r.centerY());
  EXPECT_EQ(w.sidebar, 190);
  EXPECT_EQ(told, 2);

  h.a->TogglePanel();
  h.host.frame();
  EXPECT_EQ(w.panelH, 168);
  r = splitter("##panelSplitter");
  h.host.drag(r.centerX(), r.centerY(), r.centerX(), r.centerY() - 1000);
  EXPECT_EQ(w.panelH, 800 - 300);
  h.host.frame();
  r = splitter("##panelSplitter");
  h.host.doubleClick(r.centerX(), r.centerY());
  EXPECT_EQ(w.panelH, 168);
}

// Presses the page button `id`, moves the pointer through `dys` (offsets from the press) and
// releases it where the last offset left it.
void dragPage(Harness& h, std::string_view id, std::initializer_list<float> dys) {
  const ui::probe::Item* b = item(id);
  ASSERT_NE(b, nullptr) << id;
  const float x = b->rect.centerX(), y = b->rect.centerY();
  ImGuiIO& io = ImGui::GetIO();
  h.host.moveMouse(x, y);
  io.MouseDown[0] = true;
  h.host.frame();
  float last = 0;
  for (float dy : dys) {
    h.host.moveMouse(x, y + dy);
    last = dy;
  }
  io.MouseDown[0] = false;
  h.host.moveMouse(x, y + last);
  h.host.frame();
}

std::vector<std::string> railOrder() {
  std::vector<std::string> ids;
  for (const auto& it : ui::probe::lastFrame())
    if (it.role == "button" && it.id.rfind("rail.panel.", 0) == 0) ids.push_back(it.id.substr(5));
  return ids;
}

TEST(Workbench, PageButtonsToggleAndReorderByDragging) {
  Harness h("en");
  app::Workbench& w = h.a->services.workbench;
  EXPECT_EQ(railOrder(), (std::vector<std::string>{"panel.run", "panel.problems", "panel.test", "panel.coverage",
                                                   "panel.terminal"}));
  // A 6-pixel wobble is a click: the page shows; a second click hides it.
  dragPage(h, "rail.panel.test", {3, 6});
  EXPECT_TRUE(w.panel);
  EXPECT_EQ(w.panelPage, "panel.test");
  EXPECT_NE(ui::probe::findText("No tests run yet"), nullptr);
  EXPECT_NE(item("rail.panel.test.active"), nullptr);
  h.host.advance(std::chrono::milliseconds(600));  // not a double click
  dragPage(h, "rail.panel.test", {});
  EXPECT_FALSE(w.panel);
  // 20 pixels up and back: the same slot, and not a click.
  h.host.advance(std::chrono::milliseconds(600));
  dragPage(h, "rail.panel.run", {-10, -20, -10, 0});
  EXPECT_FALSE(w.panel);
  EXPECT_EQ(railOrder().front(), "panel.run");

  // Terminal, the fifth shown, 140 pixels up: the insertion bar shows during the drag, and the
  // order after the drop puts Terminal first.
  const ui::probe::Item* term = item("rail.panel.terminal");
  ASSERT_NE(term, nullptr);
  const float x = term->rect.centerX(), y = term->rect.centerY();
  ImGuiIO& io = ImGui::GetIO();
  h.host.moveMouse(x, y);
  io.MouseDown[0] = true;
  h.host.frame();
  for (int dy = -20; dy >= -140; dy -= 20) h.host.moveMouse(x, y + static_cast<float>(dy));
  EXPECT_NE(item("rail.insert"), nullptr);
  io.MouseDown[0] = false;
  h.host.frame();
  h.host.frame();
  EXPECT_EQ(railOrder(), (std::vector<std::string>{"panel.terminal", "panel.run", "panel.problems", "panel.test",
                                                   "panel.coverage"}));
  EXPECT_FALSE(w.panel);  // the drop is not a click
  EXPECT_EQ(app::panelOrderToNumbers(w.panelOrder).front(), 3);
  // The drag ended off its button: the next real click is not swallowed.
  h.host.advance(std::chrono::milliseconds(600));
  dragPage(h, "rail.panel.problems", {});
  EXPECT_TRUE(w.panel);
  EXPECT_EQ(w.panelPage, "panel.problems");
}

TEST(Workbench, UnknownOrHiddenPageShowsRunAndTheStatusRowHasThePanelToggle) {
  Harness h("en");
  app::Workbench& w = h.a->services.workbench;
  w.panelPage = "panel.debug";  // no debug session: hidden
  ASSERT_TRUE(h.host.clickText("Panel"));
  EXPECT_TRUE(w.panel);
  h.host.frame();
  EXPECT_NE(ui::probe::findText("No commands yet"), nullptr);
  w.panelPage = "panel.nonsense";
  h.host.frame();
  EXPECT_NE(ui::probe::findText("No commands yet"), nullptr);
  // With no document: the folder's name and the toggle; with one: the document's segments too.
  EXPECT_NE(ui::probe::findText(std::filesystem::path(h.work.str()).filename().string()), nullptr);
  h.open(h.file("s.go", "package s\n"));
  h.host.frame();
  EXPECT_NE(ui::probe::findText("Ln 1, Col 1"), nullptr);
  h.host.advance(std::chrono::milliseconds(600));
  ASSERT_TRUE(h.host.clickText("Panel"));
  EXPECT_FALSE(w.panel);
}

}  // namespace
}  // namespace docs_test

namespace docs_test {
namespace {

// The frame's colours are the theme's roles: the active page button on Accent at 14 %, its icon in
// Accent, the others in TextMuted; status segments in TextMuted.
TEST(Workbench, ColoursAreThemeRoles) {
  Harness h("en");
  h.open(h.file("c.go", "package c\n"));
  h.a->togglePanelPage("panel.problems");
  h.host.frames(2);
  const ui::Theme& t = ui::theme();
  const ui::probe::Item* active = item("rail.panel.problems");
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->bg, ui::packed(ui::withAlpha(t.Accent, 0.14)));
  EXPECT_EQ(active->fg, ui::packed(t.Accent));
  const ui::probe::Item* other = item("rail.panel.run");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->fg, ui::packed(t.TextMuted));
  for (const char* text : {"Ln 1, Col 1", "2 lines", "UTF-8", "LF", "Go"}) {
    const ui::probe::Item* seg = ui::probe::findText(text);
    ASSERT_NE(seg, nullptr) << text;
    EXPECT_EQ(seg->fg, ui::packed(t.TextMuted)) << text;
  }
}

}  // namespace
}  // namespace docs_test

namespace docs_test {
namespace {

// A jump of the window's size by more than a fifth draws one frame of background only, and the next
// frame draws everything again; the very first frame (no size seen yet) is never skipped.
TEST(Workbench, ResizeGuardSkipsOneFrame) {
  Harness h("en");
  h.host.setView([&] { h.a->view(); });
  h.open(h.file("r.go", "package r\n"));
  h.a->lastW = 0;
  h.a->lastH = 0;
  h.host.frame();
  EXPECT_NE(ui::probe::findText("Ln 1, Col 1"), nullptr);
  h.a->lastW = 2000;  // as if the window had been 2000 wide a frame ago
  h.host.frame();
  EXPECT_EQ(ui::probe::findText("Ln 1, Col 1"), nullptr);
  h.host.frame();
  EXPECT_NE(ui::probe::findText("Ln 1, Col 1"), nullptr);
}

}  // namespace
}  // namespace docs_test

namespace docs_test {
namespace {

// Showing or hiding the sidebar, the panel or the minimap leaves the keyboard in the editor: what is
// typed next lands in the document.
TEST(Workbench, LayoutTogglesKeepTheEditorsFocus) {
  Harness h("en");
  h.host.setView([&] { h.a->view(); });
  app::Doc& d = h.open(h.file("k.go", "package k\n"));
  h.host.frames(3);
  ASSERT_TRUE(d.st->hasFocus());
  // The keys as the real host delivers them (Alt chords included).
  for (const char* chord : {"Alt+1", "Alt+1", "Alt+0", "Ctrl+Shift+M", "Ctrl+Shift+M"}) {
    SCOPED_TRACE(chord);
    ASSERT_TRUE(h.host.sendKey(chord));
    h.host.flushInput();
    h.host.frames(2);
    EXPECT_TRUE(d.st->hasFocus());
  }
  h.host.sendText("x");
  h.host.flushInput();
  h.host.frames(2);
  EXPECT_EQ(d.st->buffer().text(), "xpackage k\n");
}

}  // namespace
}  // namespace docs_test

namespace docs_test {
namespace {

// A tap (a pen or touch screen, or a pointer warped onto the button) moves the pointer and presses it
// in the same frame: that jump is no drag, so the page shows and the order stays.
TEST(Workbench, ATapOnAPageButtonIsAClickNotADrag) {
  Harness h("en");
  app::Workbench& w = h.a->services.workbench;
  const ui::probe::Item* b = item("rail.panel.problems");
  ASSERT_NE(b, nullptr);
  const float x = b->rect.centerX(), y = b->rect.centerY();
  h.host.moveMouse(x, y - 300);
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(x, y);
  io.MouseDown[0] = true;
  h.host.frame();
  io.MouseDown[0] = false;
  h.host.frame();
  h.host.frame();
  EXPECT_EQ(railOrder().front(), "panel.run");
  EXPECT_TRUE(w.panel);
  EXPECT_EQ(w.panelPage, "panel.problems");
}

}  // namespace
}  // namespace docs_test

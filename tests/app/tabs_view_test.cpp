// The tab strip, breadcrumb and minimap as the user meets them, through the test host: a strip of
// fifty tabs scrolls and keeps the active tab in view, the overflow list shows every tab with its
// marks, tabs close by their buttons, Ctrl+Tab walks the recently-used order, crumbs reveal folders
// and the minimap scrolls the editor.
#include <gtest/gtest.h>

#include <SDL_events.h>

#include "app/minimap/minimap_model.h"
#include "app/tabs/tabs.h"
#include "docs_harness.h"
#include "platform/paths.h"

namespace docs_test {
namespace {

const ui::probe::Item* activeTab() {
  for (const ui::probe::Item* t : ui::probe::findAll("tab"))
    if (t->state == "active") return t;
  return nullptr;
}

bool inside(const ui::Rect& inner, const ui::Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f;
}

void clickItem(Harness& h, const ui::probe::Item* item) {
  ASSERT_NE(item, nullptr);
  h.host.click(item->rect.centerX(), item->rect.centerY());
}

TEST(TabStrip, FiftyTabsScrollKeepTheActiveTabInViewAndAreAllListed) {
  Harness h("en");
  std::vector<app::Doc*> docs;
  for (int i = 0; i < 50; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "pkg%02d/file%02d.go", i, i);
    docs.push_back(&h.open(h.file(name, "package p\n")));
  }
  docs[3]->st->buffer().insert(textbuf::ByteOffset{0}, "x");  // modified
  h.host.frames(3);
  const ui::probe::Item* strip = ui::probe::findId("tabs.strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->state, "overflow");
  ASSERT_NE(activeTab(), nullptr);
  EXPECT_EQ(activeTab()->text, "file49.go");
  EXPECT_TRUE(inside(activeTab()->rect, strip->rect));
  EXPECT_FALSE(inside(ui::probe::findText("file00.go")->rect, strip->rect));  // scrolled past

  // The wheel moves the strip back towards the first tab.
  const float before = ui::probe::findText("file00.go")->rect.x;
  h.host.moveMouse(strip->rect.centerX(), strip->rect.centerY());
  h.host.wheel(3);
  h.host.frame();
  EXPECT_GT(ui::probe::findText("file00.go")->rect.x, before);

  // The overflow list: every tab, the active one checked, the modified one marked, then Close All.
  clickItem(h, ui::probe::findId("tabs.overflow"));
  h.host.frame();
  const auto rows = ui::probe::findAll("menuitem");
  int listed = 0;
  for (const ui::probe::Item* r : rows)
    if (r->id.starts_with("tabs.overflow.")) ++listed;
  EXPECT_GE(listed, 20);  // the rows that fit; the list scrolls for the rest
  const ui::probe::Item* checked = ui::probe::findId("tabs.overflow." + std::to_string(docs[49]->id));
  ASSERT_NE(checked, nullptr);  // in view: the list opens at the active row
  EXPECT_EQ(checked->state, "checked");
  EXPECT_EQ(ui::probe::findText("✓")->id, "tabs.overflow.mark." + std::to_string(docs[49]->id));
  ASSERT_NE(ui::probe::findRole("menuitem", "Close All (50)"), nullptr);

  // Choosing the first row far down the list: scroll the list up, click it, it becomes active and
  // the strip brings it into view.
  const ui::probe::Item* list = ui::probe::findId("tabs.overflowList");
  ASSERT_NE(list, nullptr);
  h.host.moveMouse(list->rect.centerX(), list->rect.centerY());
  for (int i = 0; i < 40; ++i) h.host.wheel(5);
  h.host.frame();
  EXPECT_EQ(ui::probe::findText("●")->id, "tabs.overflow.mark." + std::to_string(docs[3]->id));
  clickItem(h, ui::probe::findId("tabs.overflow." + std::to_string(docs[0]->id)));
  h.host.frames(2);
  EXPECT_EQ(h.a->active, docs[0]->path);
  EXPECT_EQ(ui::probe::findId("tabs.overflowList"), nullptr);
  EXPECT_EQ(activeTab()->text, "file00.go");
  EXPECT_TRUE(inside(activeTab()->rect, ui::probe::findId("tabs.strip")->rect));
  EXPECT_NE(ui::probe::findText("● file03.go"), nullptr);
}

TEST(TabStrip, CloseButtonsCloseAfterTheFrameAndTheLastTabBecomesActive) {
  Harness h("en");
  app::Doc& a = h.open(h.file("a.txt", "a\n"));
  app::Doc& b = h.open(h.file("b.txt", "b\n"));
  const std::string pa = a.path, pb = b.path, pc = h.open(h.file("c.txt", "c\n")).path;
  const uint64_t idb = b.id;
  // Every frame ends with the documents it started with: closing waits for the frame's end.
  bool steady = true;
  h.host.setView([&] {
    const size_t n = h.a->docs.size();
    ui::Node v = h.a->workbenchView();
    ui::renderFill(v);
    ui::messageDialogLayer();
    if (h.a->docs.size() != n) steady = false;
  });
  h.host.frames(2);
  clickItem(h, ui::probe::findId("##tabClose" + std::to_string(idb)));
  ASSERT_TRUE(h.until([&] { return h.a->docs.size() == 2; }));
  EXPECT_EQ(app::find(*h.a, pb), nullptr);
  EXPECT_EQ(h.a->active, pc);  // closing another tab leaves the active one

  // Closing the active tab makes the last tab active.
  h.a->active = pa;
  h.host.frames(2);
  clickItem(h, ui::probe::findId("##tabClose" + std::to_string(a.id)));
  ASSERT_TRUE(h.until([&] { return h.a->docs.size() == 1; }));
  EXPECT_EQ(h.a->active, pc);

  // An unsaved tab asks first; Cancel keeps it.
  app::Doc& c = *app::find(*h.a, pc);
  c.st->buffer().insert(textbuf::ByteOffset{0}, "x");
  h.host.frames(2);
  clickItem(h, ui::probe::findId("##tabClose" + std::to_string(c.id)));
  ASSERT_TRUE(h.until([] { return ui::queuedMessages() > 0; }));
  h.host.press("Escape");
  h.idle(std::chrono::milliseconds(100));
  EXPECT_EQ(h.a->docs.size(), 1u);
  EXPECT_TRUE(steady);
  // Closing the last tab removes the strip.
  c.st->buffer().undo();
  app::CloseDoc(*h.a, pc);
  ASSERT_TRUE(h.until([&] { return h.a->docs.empty(); }));
  EXPECT_EQ(ui::probe::findId("tabs.strip"), nullptr);
}

TEST(TabStrip, RightClickActivatesAndOpensTheTabMenuCloseAllClosesEveryTab) {
  Harness h("en");
  const std::string pa = h.open(h.file("a.txt", "a\n")).path;
  h.open(h.file("b.txt", "b\n"));
  h.host.frames(2);
  // The right click activates the tab and opens the tab menu, which acts on it.
  ASSERT_TRUE(h.host.clickText("a.txt", ui::MouseButton::Right));
  h.host.frame();
  EXPECT_EQ(h.a->active, pa);
  ASSERT_TRUE(h.host.clickText("Close"));
  ASSERT_TRUE(h.until([&] { return h.a->docs.size() == 1; }));
  EXPECT_EQ(app::find(*h.a, pa), nullptr);

  // Close All from the overflow list (the strip overflows in a narrow window).
  for (int i = 0; i < 30; ++i) h.open(h.file("more" + std::to_string(i) + ".txt", "m\n"));
  h.host.frames(3);
  clickItem(h, ui::probe::findId("tabs.overflow"));
  h.host.frame();
  ASSERT_TRUE(h.host.clickText("Close All (31)"));
  ASSERT_TRUE(h.until([&] { return h.a->docs.empty(); }));
  EXPECT_TRUE(h.a->active.empty());
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode key, Uint16 mod) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = SDL_GetKeyFromScancode(key);
  e.key.keysym.mod = mod;
  return e;
}

TEST(TabStrip, CtrlTabWalksTheRecentlyUsedOrder) {
  Harness h("en");
  h.host.setView([&] { h.a->view(); });
  std::vector<std::string> p;
  for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"}) p.push_back(h.open(h.file(n, "x\n")).path);
  h.host.frames(2);
  h.host.clickText("b.txt");  // used after d: the order is b, d, c, a
  h.host.frames(2);
  ASSERT_EQ(h.a->active, p[1]);
  ASSERT_TRUE(h.host.press("Ctrl+Tab"));
  EXPECT_EQ(h.a->active, p[3]);
  h.host.frames(2);
  ASSERT_TRUE(h.host.press("Ctrl+Tab"));  // pressed again after letting go: back to b
  EXPECT_EQ(h.a->active, p[1]);
  h.host.frames(2);
  ASSERT_TRUE(h.host.press("Ctrl+Shift+Tab"));  // the other way round: the oldest
  EXPECT_EQ(h.a->active, p[0]);
  h.host.frames(2);

  // Holding Ctrl, each Tab goes one further back: a → b → d; letting go keeps d.
  h.host.sendEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL));
  for (int i = 0; i < 2; ++i) {
    h.host.sendEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_TAB, KMOD_LCTRL));
    h.host.sendEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_TAB, KMOD_LCTRL));
  }
  h.host.flushInput();
  EXPECT_EQ(h.a->active, p[3]);
  h.host.sendEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL, 0));
  h.host.flushInput();
  ASSERT_TRUE(h.host.press("Ctrl+Tab"));
  EXPECT_EQ(h.a->active, p[0]);
  for (const std::string& path : p) EXPECT_EQ(app::find(*h.a, path)->buf()->text(), "x\n") << path;
}

TEST(BreadcrumbBar, CrumbsRevealTheirFolderInTheTree) {
  Harness h("en");
  h.open(h.file("cmd/app/main.go", "package main\n"));
  h.a->services.workbench.sidebarOn = false;
  h.host.frames(2);
  for (const char* crumb : {"cmd", "app"}) EXPECT_NE(ui::probe::findRole("crumb", crumb), nullptr) << crumb;
  EXPECT_NE(ui::probe::findRole("crumb", platform::baseName(h.work.str())), nullptr);
  EXPECT_EQ(ui::probe::findRole("crumb", "main.go"), nullptr);  // the file itself is plain text
  clickItem(h, ui::probe::findRole("crumb", "app"));
  const app::TreeState& t = h.a->services.workbench.tree;
  const std::string app = platform::cleanPath(h.path("cmd/app")), cmd = platform::cleanPath(h.path("cmd"));
  EXPECT_EQ(t.sel, (std::set<std::string>{app}));
  EXPECT_TRUE(t.open.at(app) && t.open.at(cmd));
  EXPECT_EQ(t.open.count(platform::cleanPath(h.work.str())), 0u);
  EXPECT_TRUE(h.a->services.workbench.sidebarOn);
}

TEST(MinimapView, LongFileGetsAMapThatScrollsTheEditorShortFileNone) {
  Harness h("en");
  std::string text;
  for (int i = 0; i < 2400; ++i) text += (i % 10 == 0 ? "// note\n" : "\tvalue := compute(x, y)\n");
  app::Doc& d = h.open(h.file("long.go", text));
  h.host.frames(3);
  const ui::probe::Item* map = ui::probe::findId("minimap");
  ASSERT_NE(map, nullptr);
  EXPECT_FLOAT_EQ(map->rect.w, 88);
  const app::minimap::EditorView v{
      .lines = 2401, .content = d.st->contentHeight(), .height = d.st->viewportHeight(), .scroll = 0};
  auto g = app::minimap::geometry(v);
  ASSERT_TRUE(g.has_value());
  EXPECT_FLOAT_EQ(map->rect.h, g->drawHeight);
  const float mid = g->drawHeight / 2;
  h.host.click(map->rect.x + 40, map->rect.y + mid);
  EXPECT_FLOAT_EQ(d.st->scrollY(), *app::minimap::scrollTo(v, *g, mid, app::minimap::gripAt(v, *g, mid)));
  // The wheel over the map scrolls the editor too.
  const float at = d.st->scrollY();
  h.host.moveMouse(map->rect.x + 40, map->rect.y + 10);
  h.host.wheel(-1);
  EXPECT_GT(d.st->scrollY(), at);

  // Ctrl+Shift+M hides it; a five-line file never has one.
  ASSERT_TRUE(h.host.press("Ctrl+Shift+M"));
  h.host.frame();
  EXPECT_EQ(ui::probe::findId("minimap"), nullptr);
  ASSERT_TRUE(h.host.press("Ctrl+Shift+M"));
  h.open(h.file("short.go", "a\nb\nc\nd\ne\n"));
  h.host.frames(3);
  EXPECT_EQ(ui::probe::findId("minimap"), nullptr);
}

}  // namespace
}  // namespace docs_test

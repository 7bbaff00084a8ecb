// The search palette in the window (headless test host): quick open through Ctrl+P with its keys,
// the list refreshed when the index finishes, opening a row at its line, the failure alert, the
// truncation notice, and symbol mode against the scripted fake language server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>

#include "app/index/workspace_index.h"
#include "app/palette/palette.h"
#include "app/palette/palette_view.h"
#include "app/workbench/dialog_frame.h"
#include "docs_harness.h"
#include "lsp/support/fake_server.h"
#include "lsp/uri.h"

namespace {
using namespace std::chrono_literals;
using app::palette::ItemKind;
using app::palette::ListMode;
using app::palette::PaletteItem;
using docs_test::Harness;

// The harness with the window's dialog layer drawn (the palette is a Dialog slot) and a palette of
// its own over an index the test controls.
struct PaletteHarness : Harness {
  std::shared_ptr<app::index::WorkspaceIndex> ix = app::index::WorkspaceIndex::create();
  std::shared_ptr<app::palette::Palette> p;

  explicit PaletteHarness(std::string_view lang = "zh-CN") : Harness(lang) {
    p = app::palette::install(a->services, ix);
    host.setView([this] {
      app::runGlobalKeys(*a);
      ui::Node n = a->workbenchView();
      ui::renderFill(n);
      app::dialogLayer(a->services.workbench.slots);
      ui::messageDialogLayer();
    });
  }
  const ui::probe::Item* row(int i) { return ui::probe::findId("palette.row." + std::to_string(i)); }
  std::string rowText(int i) {
    const auto* r = row(i);
    return r ? r->text : "";
  }
};

TEST(Palette, QuickOpenListsFilesAndTheKeysMoveAndWrap) {
  PaletteHarness h;
  h.file("b/x.go", "package b\n");
  h.file("a/x.go", "package a\n");
  h.file("main.go", "package main\n");
  ASSERT_TRUE(h.host.press("Ctrl+P"));
  // The index builds on a worker; its end fills the open list.
  ASSERT_TRUE(h.until([&] { return h.row(2) != nullptr; }));
  EXPECT_EQ(h.rowText(0), "x.go\na");
  EXPECT_EQ(h.rowText(2), "main.go\n.");
  EXPECT_EQ(h.row(0)->role, "selected");
  h.host.type("x");
  h.host.frames(2);
  EXPECT_EQ(h.rowText(0), "x.go\na");  // equal scores: a/x.go before b/x.go
  EXPECT_EQ(h.rowText(1), "x.go\nb");
  EXPECT_EQ(h.row(2), nullptr);
  EXPECT_TRUE(Harness::shown("2 项"));
  h.host.press("Ctrl+P");  // up from the first row wraps to the last, and does not reopen
  h.host.frame();
  EXPECT_EQ(h.p->pal.query, "x");
  EXPECT_EQ(h.row(1)->role, "selected");
  h.host.press("Ctrl+N");  // down from the last wraps to the first
  h.host.frame();
  EXPECT_EQ(h.row(0)->role, "selected");
  h.host.press("Enter");
  ASSERT_TRUE(h.until([&] { return app::activeDoc(*h.a) != nullptr; }));
  EXPECT_EQ(app::activeDoc(*h.a)->path, h.path("a/x.go"));
  EXPECT_FALSE(h.p->pal.open);
}

TEST(Palette, ReopeningDuringABuildStartsNoSecondWalkAndTheEndRefreshes) {
  PaletteHarness h;
  h.file("one.go", "");
  std::vector<std::function<void()>> walks;
  h.ix = app::index::WorkspaceIndex::create([&](std::function<void()> body) { walks.push_back(std::move(body)); });
  h.p = app::palette::install(h.a->services, h.ix);
  h.host.press("Ctrl+P");
  EXPECT_TRUE(Harness::shown("输入内容开始搜索"));
  h.host.press("Escape");
  h.host.frame();
  h.host.press("Ctrl+P");
  h.host.frame();
  ASSERT_EQ(walks.size(), 1u);
  walks[0]();  // the walk ends: its post refreshes the open list
  ASSERT_TRUE(h.until([&] { return h.row(0) != nullptr; }));
  EXPECT_EQ(h.rowText(0), "one.go\n.");
}

TEST(Palette, ALineRowOpensAtItsLineAndADeletedFileAlerts) {
  PaletteHarness h;
  const std::string f = h.file("a.go", "l1\nl2\nl3\nl4\n");
  h.p->OpenList(ListMode::References, {{ItemKind::Line, f, 3, "a.go", "", "l3", 0},
                                       {ItemKind::Line, h.path("gone.go"), 1, "gone.go", "", "x", 0}});
  h.host.frames(3);  // the query field takes the keyboard a frame after it asked
  EXPECT_EQ(h.rowText(0), "a.go\nl3");
  h.host.press("Enter");
  ASSERT_TRUE(h.until([&] { return app::activeDoc(*h.a) != nullptr; }));
  app::Doc* d = app::activeDoc(*h.a);
  EXPECT_EQ(d->st->caret().value, 6);  // the start of line 3
  h.p->OpenList(ListMode::References, {{ItemKind::Line, h.path("gone.go"), 1, "gone.go", "", "x", 0}});
  h.host.frames(3);
  h.host.press("Enter");
  ASSERT_TRUE(h.until([&] { return Harness::shown("打开失败"); }));
}

TEST(Palette, EmptyTextsAndTheListModesFilter) {
  PaletteHarness h;
  h.p->OpenList(ListMode::References, {});
  h.host.frame();
  EXPECT_TRUE(Harness::shown("没有找到引用"));
  h.p->OpenList(ListMode::Actions, {{ItemKind::File, "", 0, "Extract function", "推荐 · 重构", "", 0}});
  h.host.frames(3);
  EXPECT_EQ(h.rowText(0), "Extract function\n推荐 · 重构");
  h.host.type("zzz");
  h.host.frames(2);
  EXPECT_TRUE(Harness::shown("没有匹配的文件"));
}

TEST(Palette, TheFooterShowsTheIndexCap) {
  PaletteHarness h("en");
  for (int i = 0; i < 20001; ++i) std::ofstream(h.path("f" + std::to_string(i))) << "";
  h.host.press("Ctrl+P");
  // The list is stored first and refreshed by the posted announcement, a frame or more later.
  ASSERT_TRUE(h.until([&] { return Harness::shown("60 items"); }, 20s));
  EXPECT_TRUE(Harness::shown("Index truncated to 20000 files"));
}

// ---- Symbols ---------------------------------------------------------------------------------------

app::palette::SymbolSource sourceOf(std::shared_ptr<lsp::Client> c) {
  return {"fake", [c](const lsp::Context& ctx, const std::string& q) { return c->WorkspaceSymbols(ctx, q); }};
}

TEST(PaletteSymbols, RowsFromTheServersAndAFailingServerLeavesTheOthers) {
  PaletteHarness h;
  const std::string root = h.work.str();
  lsp::Json good = {{"on",
                     {{"workspace/symbol",
                       lsp::Json::array({{{"reply", lsp::Json::array({
                                                        {{"name", "Foo"}, {"kind", 12}, {"containerName", "pkg"},
                                                         {"location",
                                                          {{"uri", lsp::PathToURI(root + "/a/b.go")},
                                                           {"range", {{"start", {{"line", 9}, {"character", 5}}},
                                                                      {"end", {{"line", 9}, {"character", 8}}}}}}}},
                                                        {{"name", "Println"}, {"kind", 12}, {"containerName", "fmt"},
                                                         {"location",
                                                          {{"uri", "file:///usr/lib/go/src/fmt/print.go"},
                                                           {"range", {{"start", {{"line", 1}, {"character", 0}}},
                                                                      {"end", {{"line", 1}, {"character", 1}}}}}}}},
                                                    })}}})}}}};
  lsp::Json bad = {{"on", {{"workspace/symbol", lsp::Json::array({{{"replyError", {{"code", -32603}, {"message", "boom"}}}}})}}}};
  lsp::testing::FakeServer fakeGood(good), fakeBad(bad);
  auto cg = lsp::Start(lsp::Context::withTimeout(20s), fakeGood.options());
  auto cb = lsp::Start(lsp::Context::withTimeout(20s), fakeBad.options());
  ASSERT_TRUE(cg.ok() && cb.ok());
  h.p->symbolSources = [&] { return std::vector{sourceOf(*cb), sourceOf(*cg)}; };
  h.host.press("Ctrl+T");
  EXPECT_TRUE(h.p->pal.symbol);
  ASSERT_TRUE(h.until([&] { return h.row(0) != nullptr; }, 20s));
  EXPECT_EQ(h.p->pal.items.size(), 1u);  // the standard library's symbol is dropped
  EXPECT_EQ(h.p->pal.items[0],
            (PaletteItem{ItemKind::Line, root + "/a/b.go", 10, "函数 · a/b.go", "a/b.go pkg", "Foo", 0}));
  (*cg)->Close();
  (*cb)->Close();
}

TEST(PaletteSymbols, KeysWithinTheDelaySendOneQueryAndAnOlderAnswerIsDropped) {
  PaletteHarness h;
  // Shared with the query workers, which may outlive a failed test.
  struct Gate {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::string> asked;
    bool release = false;
  };
  auto gate = std::make_shared<Gate>();
  const std::string file = h.path("v.go");
  h.p->symbolSources = [gate, file] {
    return std::vector<app::palette::SymbolSource>{
        {"script", [gate, file](const lsp::Context&, const std::string& q) -> lsp::Result<std::vector<lsp::SymbolInformation>> {
           std::unique_lock l(gate->mu);
           gate->asked.push_back(q);
           // The first (empty) query is held until the typed one has been answered.
           if (q.empty()) gate->cv.wait(l, [&] { return gate->release; });
           lsp::SymbolInformation s;
           s.Name = q.empty() ? "old" : "new:" + q;
           s.Kind = 13;
           s.Location.URI = lsp::PathToURI(file);
           return std::vector{s};
         }}};
  };
  struct Release {
    std::shared_ptr<Gate> g;
    ~Release() {
      {
        std::lock_guard l(g->mu);
        g->release = true;
      }
      g->cv.notify_all();
    }
  };
  h.p->OpenSymbols();
  h.host.frames(3);
  EXPECT_TRUE(Harness::shown("搜索中…"));  // the first query is held: waiting, no rows
  for (const char* k : {"a", "b", "c"}) {
    h.host.type(k);
    h.host.advance(100ms);
  }
  h.host.advance(200ms);
  ASSERT_TRUE(h.until([&] { return !h.p->pal.items.empty(); }));
  EXPECT_EQ(h.p->pal.items[0].Text, "new:abc");
  {
    Release r{gate};  // the first query's answer now comes, after the newer one
  }
  ASSERT_TRUE(h.until([&] {
    std::lock_guard l(gate->mu);
    return gate->asked.size() == 2;
  }));
  h.idle(200ms);
  {
    std::lock_guard l(gate->mu);
    std::vector<std::string> asked = gate->asked;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"", "abc"}));  // one query for the three keys
  }
  ASSERT_EQ(h.p->pal.items.size(), 1u);
  EXPECT_EQ(h.p->pal.items[0].Text, "new:abc");  // the older generation's answer was dropped
}

}  // namespace

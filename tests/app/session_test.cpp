// Sessions: the file's exact shape and name, lenient reading of damaged or hand-edited files, the
// recent list, and a workspace's tabs, cursors and layout saved and brought back through the
// workspace events in a real App.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/dirs.h"
#include "app/session/session.h"
#include "app/workbench/panel_order.h"
#include "docs_harness.h"
#include "util/log.h"

namespace docs_test {
namespace {

namespace fs = std::filesystem;

TEST(SessionFile, FreshWorkspaceShapeAndName) {
  EXPECT_EQ(app::sessionFileName("/home/u/demo"), "session-25ff34e31cb7.json");
  EXPECT_EQ(app::sessionFileName("/home/u//demo/"), "session-25ff34e31cb7.json");
  app::SessionState s;
  s.root = "/w";
  EXPECT_EQ(app::encodeSession(s),
            "{\n  \"root\": \"/w\",\n  \"tabs\": null,\n  \"active\": \"\",\n  \"panel\": false,\n"
            "  \"panelTab\": 0,\n  \"panelH\": 168,\n  \"panelOrder\": [\n    0,\n    1,\n    2,\n    4,\n    5,\n"
            "    6,\n    3\n  ],\n  \"sidebar\": true,\n  \"sidebarW\": 250,\n  \"panelKind\": 0,\n"
            "  \"light\": false,\n  \"shellIdx\": 0,\n  \"termIdx\": 0\n}");
}

TEST(SessionFile, ReadingIgnoresWhatDoesNotFit) {
  auto s = app::decodeSession(R"({"root":"/w","tabs":["/w/a",3,""],"panelTab":9,"panelH":50,"panelOrder":[3,3,9,1],
    "sidebar":"yes","sidebarW":100,"panelKind":7,"light":true,"shellIdx":5,"terms":[1,"x",2],"termIdx":-1,
    "breakpoints":{"/w/a.go":[12,{"line":30,"cond":"x>1","enabled":false}]},
    "cursors":{"/w/a":{"line":3,"column":4,"scrollY":20.5},"/w/b":{"line":-1,"column":0}}})");
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(s->tabs, std::vector<std::string>{"/w/a"});
  EXPECT_FALSE(s->panelTab);
  EXPECT_FALSE(s->panelH);
  EXPECT_EQ(s->panelOrder, (std::vector<int>{3, 1, 0, 2, 4, 5, 6}));
  EXPECT_FALSE(s->sidebar);
  EXPECT_FALSE(s->sidebarW);
  EXPECT_FALSE(s->panelKind);
  EXPECT_EQ(s->light, true);
  EXPECT_FALSE(s->shellIdx);
  EXPECT_EQ(s->terms, (std::vector<int>{1, 2}));
  EXPECT_EQ(s->termIdx, 0);
  ASSERT_EQ(s->cursors.size(), 1u);
  EXPECT_EQ(s->cursors["/w/a"].column, 4);
  // Breakpoints are written back exactly as read.
  EXPECT_NE(app::encodeSession(*s).find(R"("cond": "x>1")"), std::string::npos);
  for (const char* bad : {"{\"root\":", "[1,2]", "null"}) EXPECT_FALSE(app::decodeSession(bad).ok()) << bad;
}

TEST(SessionFile, DamagedFileIsLoggedAndKeptAside) {
  spine_test::TempDir dir;
  const std::string old = util::logFilePath();
  ASSERT_TRUE(util::setLogFile(dir.str("log.txt")));
  const std::string path = app::sessionPath(dir.str(), "/w");
  spine_test::writeAll(path, "{\"root\":");
  EXPECT_FALSE(app::loadSession(dir.str(), "/w"));
  app::SessionState s;
  s.root = "/w";
  app::saveSession(dir.str(), s);
  (void)util::setLogFile(old);
  EXPECT_NE(spine_test::readAll(dir.str("log.txt")).find("读取会话失败"), std::string::npos);
  EXPECT_EQ(spine_test::readAll(path + ".damaged"), "{\"root\":");
  EXPECT_TRUE(app::loadSession(dir.str(), "/w"));
  EXPECT_EQ(spine_test::readAll(dir.str("last.json")), "{\"root\":\"/w\"}");
}

TEST(RecentList, NewestTenCaseSensitiveFoldersAndMovesUp) {
  spine_test::TempDir dir, ws;
  std::vector<std::string> folders;
  for (int i = 0; i < 11; ++i) {
    folders.push_back(ws.str("p" + std::to_string(i)));
    fs::create_directories(folders.back());
  }
  for (int i = 0; i < 11; ++i) app::addRecent(dir.str(), folders[i], 1000 + i);
  auto list = app::loadRecent(dir.str());
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front().path, folders[10]);
  EXPECT_EQ(list.back().path, folders[1]);
  app::addRecent(dir.str(), folders[3] + "/", 5000);
  list = app::loadRecent(dir.str());
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front().path, folders[3]);
  // Two folders whose names differ in case only are two entries on a case-sensitive system.
  fs::create_directories(ws.str("A"));
  fs::create_directories(ws.str("a"));
  app::addRecent(dir.str(), ws.str("A"), 6000);
  app::addRecent(dir.str(), ws.str("a"), 7000);
  list = app::loadRecent(dir.str());
  EXPECT_EQ(list[0].path, ws.str("a"));
  EXPECT_EQ(list[1].path, ws.str("A"));
  // A folder that vanished is dropped at the next load.
  fs::remove(ws.str("a"));
  EXPECT_EQ(app::loadRecent(dir.str()).front().path, ws.str("A"));
}

TEST(Session, SavedOnQuitAndRestoredOnOpen) {
  Harness h("en");
  const std::string a = h.file("a.txt", "one\ntwo\n");
  const std::string b = h.file("b.txt", std::string(10, 'x') + "\n" + "é1\n");
  const std::string gone = h.file("gone.txt", "g\n");
  h.a->root.clear();
  h.a->setRoot(h.work.str());
  h.open(a);
  h.open(gone);
  app::Doc& db = h.open(b);
  app::Doc& view = h.open(h.file("v.txt", "v\n"), app::OpenMode::ViewOnly);
  (void)view;
  db.st->setCaret(textbuf::ByteOffset{13});
  h.a->active = gone;
  h.a->services.events.willQuit.emit();
  auto saved = app::loadSession(app::configDir(), h.work.str());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->tabs, (std::vector<std::string>{a, gone, b}));
  EXPECT_EQ(saved->cursors[b].line, 1);
  EXPECT_EQ(saved->cursors[b].column, 2);
  EXPECT_EQ(saved->cursors.count(h.path("v.txt")), 0u);

  // Back in a fresh window: the deleted file is skipped, the active one falls back to the last
  // opened, the too-narrow sidebar keeps its width, a cursor past the end lands at the last line's end.
  saved->cursors[b] = {999, 500, 0};
  saved->cursors[a] = {0, 1, 0};
  saved->sidebarW = 100;  // below the minimum: not restored
  fs::remove(gone);
  Harness again("en");  // its own configuration folder
  app::saveSession(app::configDir(), *saved);
  again.a->services.workbench.sidebar = 260;
  again.a->root.clear();
  again.a->setRoot(h.work.str());
  ASSERT_EQ(again.a->docs.size(), 2u);
  EXPECT_EQ(again.a->docs[0]->path, a);
  EXPECT_EQ(again.a->active, b);
  EXPECT_EQ(again.a->services.workbench.sidebar, 260);
  ASSERT_TRUE(again.until([&] { return again.a->docs[1]->st->caret().value != 0; },
                          std::chrono::milliseconds(3000)));
  EXPECT_EQ(again.a->docs[1]->st->caret().value, static_cast<int64_t>(again.a->docs[1]->buf()->size()));
}

}  // namespace
}  // namespace docs_test

namespace docs_test {
namespace {

// A light chrome forced for one run (CORVO_LIGHT=1) is neither saved as the user's choice nor
// overridden by the session.
TEST(Session, ForcedLightIsNotTheSessionsChoice) {
  Harness h("en");
  h.a->forcedLight = true;
  h.a->light = true;
  h.a->root.clear();
  h.a->setRoot(h.work.str());
  h.a->services.events.willQuit.emit();
  auto saved = app::loadSession(app::configDir(), h.work.str());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->light, false);
  saved->light = false;
  app::saveSession(app::configDir(), *saved);
  h.a->setRoot(h.work.str());
  EXPECT_TRUE(h.a->light);
}

}  // namespace
}  // namespace docs_test

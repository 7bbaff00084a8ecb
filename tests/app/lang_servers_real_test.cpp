// The workbench with the real language servers on the fixture projects: the diagnostic row of each
// language, the underline the editor holds for it, completion after "fmt.", hover text without the
// code fence's language, and the workspace check. The servers come from PATH (gopls, go) and the
// servers folder that make test fills; a missing one fails with a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/colouring/colouring.h"
#include "app/lang_servers/completion.h"
#include "app/lang_servers/lang_servers.h"
#include "app/problems/workspace_check.h"
#include "docs_harness.h"
#include "platform/process.h"
#include "ui/editor/language_layer.h"

namespace {

namespace fs = std::filesystem;
using app::lang_servers::LangServers;

// The folder of installed servers goes ahead of the inherited PATH, so its servers win over others
// of the same name.
std::string withServersOnPath() { return std::string(LSP_SERVERS_BIN) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""); }

struct RealServers : docs_test::Harness {
  // As a member, the PATH change lives as long as the harness, covering every lookup and launch
  // the test makes.
  spine_test::ScopedEnv pathEnv{"PATH", withServersOnPath().c_str()};
  LangServers* ls = nullptr;

  explicit RealServers(const std::string& fixture) : docs_test::Harness("en") {
    // Every file of the fixture folder is copied by name into the harness workspace.
    for (const auto& e : fs::directory_iterator(fs::path(LSP_FIXTURES) / fixture)) {
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      file(e.path().filename().string(), ss.str());
    }
    ls = app::lang_servers::find(*a);
    // The event is emitted only after all fixture files are written.
    a->services.events.workspaceChanged.emit(a->root);
  }
  std::vector<std::string> rows(const app::Doc& d) {
    std::vector<std::string> out;
    for (const app::Problem& p : ls->problems().of(d.id)) out.push_back(app::problemLineText(p));
    return out;
  }
  bool hasRow(const app::Doc& d, const std::string& row) {
    for (const std::string& r : rows(d))
      if (r == row) return true;
    return false;
  }
};

TEST(RealServers, EachLanguageReportsItsFixtureProblemWithAnUnderline) {
  struct Case {
    const char* fixture;
    const char* file;
    const char* server;
    const char* row;
  };
  const Case cases[] = {
      {"go", "main.go", "gopls", "main.go:11  unused declared but not used"},
      {"python", "main.py", "pyright-langserver", "main.py:6  \"undefined_name\" is not defined"},
      {"typescript", "main.ts", "typescript-language-server", "main.ts:6  Type 'string' is not assignable to type 'number'."},
      {"php", "main.php", "intelephense", "main.php:9  Undefined function 'undefined_function_xyz'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    RealServers h(c.fixture);
    // The check runs after the harness exists, so the lookup sees the PATH the harness set.
    ASSERT_FALSE(platform::findExecutable(c.server).empty()) << c.server << " is not installed (make test installs it)";
    app::Doc& d = h.open(h.path(c.file));
    // Servers can take long to start and analyse, so up to 90 seconds are allowed.
    const bool got = h.until([&] { return h.hasRow(d, c.row); }, std::chrono::seconds(90));
    ASSERT_TRUE(got) << "rows: " << ::testing::PrintToString(h.rows(d));
    EXPECT_GE(h.ls->layers()->find(d.id)->diagnosticCount(), 1u);
    if (std::string(c.fixture) == "go") {
      EXPECT_EQ(h.ls->lspStatus(&d), "gopls ready");
    }
  }
}

TEST(RealServers, CompletionAfterFmtListsPrintln) {
  RealServers h("go");
  app::Doc& d = h.open(h.path("main.go"));
  ASSERT_TRUE(h.until([&] { return !h.rows(d).empty(); }, std::chrono::seconds(90)));
  textbuf::Buffer& b = d.st->buffer();
  const textbuf::ByteOffset at = b.current().lineEnd(textbuf::LineIndex{10});
  b.insert(at, "\n\tfmt.", textbuf::EditOrigin::Typing);
  d.st->setCaret(b.current().lineEnd(textbuf::LineIndex{11}));
  auto* layer = h.ls->layers()->find(d.id);
  layer->requestCompletion(ui::editor::CompletionTrigger::Explicit);
  ASSERT_TRUE(h.until([&] { return layer->completion().isOpen(); }, std::chrono::seconds(30)));
  bool println = false;
  // Println only needs to appear somewhere among the shown items.
  for (size_t i = 0; i < layer->completion().shownCount(); ++i) println |= layer->completion().shown(i).label == "Println";
  EXPECT_TRUE(println);
}

TEST(RealServers, HoverShowsThePythonSignatureWithoutTheFenceLanguage) {
  RealServers h("python");
  app::Doc& d = h.open(h.path("main.py"));
  ASSERT_TRUE(h.until([&] { return !h.rows(d).empty(); }, std::chrono::seconds(90)));
  auto* layer = h.ls->layers()->find(d.id);
  std::string shown;
  app::lang_servers::hover(*h.ls, d, textbuf::ByteOffset{6});  // on "greet"
  // The card closes once drawn with the pointer elsewhere: the answer is awaited without drawing.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Only queued work is drained here, because drawing a frame would close the card.
  while (!layer->hoverOpen() && std::chrono::steady_clock::now() < end) {
    h.host.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(layer->hoverOpen());
  // One frame lays out the open card so the probe can find it by its "hover" name.
  h.host.frame();
  const auto cards = ui::probe::findAll("hover");
  ASSERT_EQ(cards.size(), 1u);
  const ui::probe::Item* card = cards.front();
  EXPECT_EQ(card->text.find("python"), std::string::npos) << card->text;
  EXPECT_NE(card->text.find("(function) def greet(name: str) -> str"), std::string::npos) << card->text;
}

TEST(RealServers, WorkspaceCheckListsVetFindingsOnceBesideTheServersRows) {
  RealServers h("go");
  ASSERT_FALSE(platform::findExecutable("go").empty()) << "go is not installed";
  // The fixture's main.go is overwritten with a Printf argument of the wrong type, which vet
  // reports.
  h.file("main.go", "package main\n\nimport \"fmt\"\n\nfunc main() {\n\tfmt.Printf(\"%d\\n\", \"x\")\n}\n");
  app::Doc& d = h.open(h.path("main.go"));
  ASSERT_TRUE(h.until([&] { return !h.rows(d).empty(); }, std::chrono::seconds(90)));
  auto store = h.ls->problemStore();
  app::RunWorkspaceCheck(*h.a, store);
  // The check sets check.on while it runs. Waiting until it is off means vet has finished.
  ASSERT_TRUE(h.until([&] { return !store->check.on; }, std::chrono::seconds(120)));
  std::vector<std::string> all;
  for (const app::Problem& p : app::allProblems(*h.a, *store)) all.push_back(app::problemLineText(p));
  const std::string vet = "[vet] main.go:6  fmt.Printf format %d has arg \"x\" of wrong type string";
  const std::string server = "main.go:6  fmt.Printf format %d has arg \"x\" of wrong type string";
  // gopls runs the same analyzer: the vet row repeats the server's row and is listed once.
  const bool serverHasIt = h.hasRow(d, server);
  // The vet row is expected once when gopls has not reported the same finding, and zero times when
  // it has.
  EXPECT_EQ(std::count(all.begin(), all.end(), vet), serverHasIt ? 0 : 1) << ::testing::PrintToString(all);
  EXPECT_TRUE(store->check.err.empty());
}

TEST(RealServers, WorkspaceCheckWithoutPackagesReportsGoVetsOwnWords) {
  RealServers h("go");
  // With main.go removed, the folder has no Go package for vet to check.
  fs::remove(h.path("main.go"));
  auto store = h.ls->problemStore();
  app::RunWorkspaceCheck(*h.a, store);
  ASSERT_TRUE(h.until([&] { return !store->check.on; }, std::chrono::seconds(120)));
  EXPECT_FALSE(store->check.err.empty());
  ASSERT_FALSE(h.out.empty());
  // rfind from position 0 checks only whether the last output line starts with that text.
  EXPECT_EQ(h.out.back().rfind("go vet 失败：", 0), 0u) << h.out.back();
}

}  // namespace

namespace {

TEST(RealServers, AWorkspacesOwnTypeScriptIsNeverRun) {
  RealServers h("typescript");
  const std::string marker = h.path("ran-workspace-tsserver");
  // A fake workspace TypeScript package writes the marker file if it is ever loaded or run.
  h.file("node_modules/typescript/package.json", R"({"name": "typescript", "version": "5.0.0", "main": "lib/typescript.js"})");
  h.file("node_modules/typescript/lib/typescript.js", "require('fs').writeFileSync('" + marker + "', 'x');\n");
  h.file("node_modules/typescript/lib/tsserver.js", "require('fs').writeFileSync('" + marker + "', 'x');\n");
  app::Doc& d = h.open(h.path("main.ts"));
  ASSERT_TRUE(h.until([&] { return !h.rows(d).empty(); }, std::chrono::seconds(90)))
      << "the server gave no diagnostics";
  // The server produced diagnostics without the marker appearing, so it ran without loading the
  // workspace's own copy.
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace

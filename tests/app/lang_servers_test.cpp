// The language-server lifecycle in the workbench against the scripted fake server, started as the
// user's command override for Go: exits soon after the start and later, the didChange sent for a
// frame's edits, a server that stops reading, a disabled language and missing servers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/lang_servers/lang_servers.h"
#include "docs_harness.h"

namespace {

using app::lang_servers::Clock;
using app::lang_servers::LangServers;

std::string slurp(const std::string& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct FakeServer : docs_test::Harness {
  std::string log;
  LangServers* ls = nullptr;
  Clock::time_point clock = Clock::now();

  FakeServer() : docs_test::Harness("en") {}

  // Go's server becomes the fake with this script.
  void useFake(const std::string& script) {
    const std::string scriptPath = file("fake/script.json", script);
    log = path("fake/log.txt");
    a->set.Languages = app::langOverrides{
        {"go", app::langOverride{false, LSP_FAKE_SERVER, "--script " + scriptPath + " --log " + log}}};
    ls = app::lang_servers::find(*a);
    ASSERT_NE(ls, nullptr);
    ls->now = [this] { return clock; };
  }
  const std::string& state() { return ls->run("go")->state; }
};

TEST(LangServerLife, AServerEndingSoonAfterItsStartIsNotRestarted) {
  FakeServer h;
  h.useFake(R"({"on": {"textDocument/didOpen": [{"exit": 1}]}})");
  app::Doc& d = h.open(h.file("a.go", "package a\n"));
  EXPECT_EQ(h.state(), "lsp_fake_server starting…");
  ASSERT_TRUE(h.until([&] { return h.state().find("exited") != std::string::npos; }, std::chrono::seconds(20)));
  EXPECT_EQ(h.state(), "lsp_fake_server exited (use menu Restart Language Server to relaunch)");
  h.idle(std::chrono::milliseconds(300));
  EXPECT_EQ(h.ls->run("go")->gen, 1);
  EXPECT_EQ(h.ls->lspFor(d), nullptr);
}

TEST(LangServerLife, ACrashLaterReopensEveryDocumentWithItsUnsavedText) {
  FakeServer h;
  // The first server ends at its first didChange; the restarted one only logs.
  h.useFake(R"({"on": {"textDocument/didChange": [{"exit": 3}]}})");
  app::Doc& a = h.open(h.file("a.go", "package a\n"));
  app::Doc& b = h.open(h.file("b.go", "package b\n"));
  ASSERT_TRUE(h.until([&] { return count(slurp(h.log), "textDocument/didOpen") == 2; }, std::chrono::seconds(20)));
  b.st->buffer().insert(textbuf::ByteOffset{9}, "\n// unsaved b", textbuf::EditOrigin::Typing);
  a.st->buffer().insert(textbuf::ByteOffset{9}, "\n// unsaved a", textbuf::EditOrigin::Typing);
  const textbuf::Version va = a.st->buffer().version(), vb = b.st->buffer().version();
  h.clock += std::chrono::seconds(12);
  // The restarted server would end at a didChange too: it must be sent didOpens only.
  h.ls->lspSync(b);
  ASSERT_TRUE(h.until([&] { return h.ls->run("go")->gen == 2 && h.state().find("ready") != std::string::npos; },
                      std::chrono::seconds(20)));
  ASSERT_TRUE(h.until([&] { return count(slurp(h.log), "textDocument/didOpen") == 4; }, std::chrono::seconds(10)));
  const std::string log = slurp(h.log);
  EXPECT_NE(log.find("// unsaved a"), std::string::npos);
  EXPECT_NE(log.find("// unsaved b"), std::string::npos);
  // The buffers are as they were: text, version, modified mark and undo.
  EXPECT_EQ(a.st->buffer().version(), va);
  EXPECT_EQ(b.st->buffer().version(), vb);
  EXPECT_TRUE(a.modified());
  EXPECT_TRUE(b.st->buffer().canUndo());
  EXPECT_EQ(a.st->buffer().text(), "package a\n// unsaved a\n");
}

TEST(LangServerLife, EditsUndoneWithinAFrameSendNothingAndTheNextChangeIsOneRange) {
  FakeServer h;
  h.useFake(R"({})");
  app::Doc& d = h.open(h.file("a.go", "package a\n\nvar x = 1\n"));
  ASSERT_TRUE(h.until([&] { return count(slurp(h.log), "textDocument/didOpen") == 1; }, std::chrono::seconds(20)));
  textbuf::Buffer& buf = d.st->buffer();
  buf.insert(textbuf::ByteOffset{20}, "23", textbuf::EditOrigin::Typing);
  ASSERT_TRUE(buf.undo());
  h.host.frame();
  buf.insert(textbuf::ByteOffset{0}, "// a\n");
  buf.insert(textbuf::ByteOffset{25}, "0");
  h.host.frame();
  ASSERT_TRUE(h.until([&] { return count(slurp(h.log), "textDocument/didChange") >= 1; }));
  h.idle(std::chrono::milliseconds(200));
  const std::string log = slurp(h.log);
  EXPECT_EQ(count(log, "textDocument/didChange"), 1u);
  EXPECT_NE(log.find(R"("range":{"start":{"line":0,"character":0},"end":{"line":2,"character":9}})"), std::string::npos)
      << log;
  EXPECT_NE(log.find(R"("text":"// a\npackage a\n\nvar x = 10")"), std::string::npos) << log;
}

TEST(LangServerLife, AServerThatStopsReadingNeverHoldsUpTyping) {
  FakeServer h;
  h.useFake(R"({"on": {"textDocument/didOpen": [{"sleepMs": 120000}]}})");
  app::Doc& d = h.open(h.file("a.go", "package a\n"));
  ASSERT_TRUE(h.until([&] { return h.ls->syncOf(d.id) && h.ls->syncOf(d.id)->opened; }, std::chrono::seconds(20)));
  // More changes than the send queue and the pipe hold: every sync returns at once.
  const std::string chunk(100, 'x');
  for (int i = 0; i < 2000; ++i) {
    d.st->buffer().insert(textbuf::ByteOffset{0}, chunk + "\n");
    h.ls->lspSync(d);
  }
  EXPECT_LT(h.ls->syncOf(d.id)->sent, d.st->buffer().version());
  h.ls->restartLSP();  // ends the stuck server
}

TEST(LangServerLife, ADisabledLanguageStartsNothing) {
  FakeServer h;
  h.useFake(R"({})");
  h.a->set.Languages->at("go").Disabled = true;
  app::Doc& d = h.open(h.file("a.go", "package a\n"));
  h.idle(std::chrono::milliseconds(300));
  EXPECT_EQ(h.state(), "lsp_fake_server · Language server disabled");
  EXPECT_EQ(h.ls->lspFor(d), nullptr);
  EXPECT_EQ(slurp(h.log), "");
}

TEST(LangServerLife, MissingServersOnlyChangeTheStatusText) {
  docs_test::Harness h("en");
  spine_test::TempDir emptyBin;
  spine_test::ScopedEnv path("PATH", emptyBin.str().c_str());
  LangServers* ls = app::lang_servers::find(*h.a);
  ASSERT_NE(ls, nullptr);
  h.open(h.file("main.py", "print(1)\n"));
  ASSERT_TRUE(h.until([&] { return !ls->run("python")->starting; }, std::chrono::seconds(10)));
  EXPECT_EQ(ls->run("python")->state, "pyright not installed (install: npm i -g pyright)");
  // A relative override would run from whatever the working folder is: never launched.
  h.a->set.Languages = app::langOverrides{{"rust", app::langOverride{false, "bin/rust-analyzer", ""}}};
  h.open(h.file("lib.rs", "fn main() {}\n"));
  ASSERT_TRUE(h.until([&] { return !ls->run("rust")->starting; }, std::chrono::seconds(10)));
  EXPECT_EQ(ls->run("rust")->state, "cannot find rust-analyzer (see Settings → Language Servers)");
  EXPECT_EQ(ui::queuedMessages(), 0u);
}

}  // namespace

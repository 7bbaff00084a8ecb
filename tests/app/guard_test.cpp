// The unsaved guard of quitting, closing the window and switching workspace, answered through the
// dialog's buttons: one question however often quit is asked, one file is named and several counted,
// Cancel keeps everything, Save all writes and leaves, Don't save leaves without writing, a failed
// save keeps the window, and a write under way is waited for instead of asked about.
#include <filesystem>
#include <future>

#include "app/docs/guard.h"
#include "platform/process.h"
#include "docs_harness.h"

namespace docs_test {
namespace {

using namespace std::chrono_literals;

// A `sleep 1000` started through the process layer, ended by the test if the app did not end it.
struct SleepingChild {
  std::unique_ptr<platform::Process> proc;
  SleepingChild() {
    platform::ProcessOptions o;
    o.argv = {"sleep", "1000"};
    o.in = o.out = o.err = platform::Stdio::Null;
    auto p = platform::spawn(o);
    EXPECT_TRUE(p.ok()) << p.error();
    if (p) proc = std::move(*p);
  }
  ~SleepingChild() {
    if (proc) proc->killTree();
  }
  bool running() { return proc && !proc->wait(std::chrono::milliseconds(0)); }
};

struct TwoModified : Harness {
  std::string pa, pb;
  TwoModified() : Harness("en") {
    pa = file("a.txt", "a\n");
    pb = file("b.txt", "b\n");
    open(pa).buf()->insert(textbuf::ByteOffset{0}, "1");
    open(pb).buf()->insert(textbuf::ByteOffset{0}, "2");
  }
};

TEST(QuitGuard, AnswersOfTheQuestion) {
  struct Case {
    const char* button;
    std::string a, b;  // on disk afterwards
    bool exits;
  } cases[] = {
      {"Cancel", "a\n", "b\n", false},
      {"Save all", "1a\n", "2b\n", true},
      {"Don't save", "a\n", "b\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    TwoModified h;
    SleepingChild child;
    EXPECT_EQ(app::guardQuit(*h.a), ui::Decision::Refuse);
    ASSERT_TRUE(h.until([] { return Harness::shown("2 file(s) are not saved."); }));
    EXPECT_TRUE(Harness::shown("These files need attention before quitting."));
    // Asking again while the question is open is refused without a second dialog.
    EXPECT_EQ(app::guardQuit(*h.a), ui::Decision::Refuse);
    EXPECT_EQ(app::guardClose(*h.a), ui::Decision::Refuse);
    h.host.frames(2);
    EXPECT_EQ(ui::queuedMessages(), 1u);

    ASSERT_TRUE(h.clickButton(c.button));
    ASSERT_TRUE(h.until([&] { return !h.a->exitPending; }));
    EXPECT_EQ(readAll(h.pa), c.a);
    EXPECT_EQ(readAll(h.pb), c.b);
    EXPECT_EQ(h.a->allowExit, c.exits);
    // A confirmed quit skips Close but still ends the child processes.
    EXPECT_EQ(child.running(), !c.exits);
    if (c.exits) {
      EXPECT_EQ(app::guardQuit(*h.a), ui::Decision::Allow);
    }
  }
}

// One unsaved file is named in the question (and its button saves it); several are counted.
TEST(QuitGuard, OneFileIsNamedSeveralAreCounted) {
  struct Case {
    const char* lang;
    std::vector<std::string> names;
    const char* message;
    const char* save;
  } cases[] = {
      {"en", {"main.go"}, "main.go has unsaved changes.", "Save"},
      {"zh-CN", {"main.go"}, "main.go 有未保存的更改。", "保存"},
      {"en", {"a.go", "b.go"}, "2 file(s) are not saved.", "Save all"},
      {"zh-CN", {"a.go", "b.go"}, "有 2 个文件尚未保存。", "全部保存"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.message);
    Harness h(c.lang);
    std::vector<std::string> paths;
    for (const auto& n : c.names) {
      paths.push_back(h.file(n, "package p\n"));
      h.open(paths.back()).buf()->insert(textbuf::ByteOffset{0}, "// x\n");
    }
    EXPECT_EQ(app::guardQuit(*h.a), ui::Decision::Refuse);
    ASSERT_TRUE(h.until([&] { return Harness::shown(c.message); }));
    ASSERT_TRUE(h.clickButton(c.save));
    ASSERT_TRUE(h.until([&] { return h.a->allowExit; }));
    for (const auto& p : paths) EXPECT_EQ(readAll(p), "// x\npackage p\n");
  }
}

// Quitting right after Save waits for the write to land and then leaves without a question.
TEST(QuitGuard, WaitsForAWriteUnderWayInsteadOfAsking) {
  Harness h("en");
  const std::string p = h.file("w.txt", "a\n");
  h.open(p).buf()->insert(textbuf::ByteOffset{0}, "b");
  std::promise<void> gate;
  app::docsState(*h.a).saves->push([open = gate.get_future().share()] { open.wait(); });
  app::Save(*h.a);
  EXPECT_EQ(app::guardQuit(*h.a), ui::Decision::Refuse);
  EXPECT_EQ(app::guardClose(*h.a), ui::Decision::Refuse);
  h.idle(50ms);
  EXPECT_FALSE(h.a->allowExit);
  gate.set_value();
  ASSERT_TRUE(h.until([&] { return h.a->allowExit; }));
  EXPECT_EQ(ui::queuedMessages(), 0u);
  EXPECT_EQ(readAll(p), "ba\n");
}

TEST(QuitGuard, NothingModifiedPassesAtOnce) {
  Harness h;
  h.open(h.file("clean.txt", "c"));
  EXPECT_EQ(app::guardQuit(*h.a), ui::Decision::Allow);
  EXPECT_EQ(app::guardClose(*h.a), ui::Decision::Allow);
  EXPECT_FALSE(h.a->exitPending);
}

TEST(QuitGuard, FailedSaveKeepsTheWindowAndClearsThePendingQuestion) {
  TwoModified h;
  SleepingChild child;
  std::filesystem::remove(h.pa);
  std::filesystem::create_directories(h.pa + "/x");
  EXPECT_EQ(app::guardClose(*h.a), ui::Decision::Refuse);
  ASSERT_TRUE(h.until([] { return Harness::shown("2 file(s) are not saved."); }));
  ASSERT_TRUE(h.clickButton("Save all"));
  ASSERT_TRUE(h.until([&] { return !h.a->exitPending; }));
  EXPECT_FALSE(h.a->allowExit);
  ASSERT_TRUE(h.until([] { return Harness::shown("Save failed"); }));
  // Later documents are not written after the first failure.
  EXPECT_EQ(readAll(h.pb), "b\n");
  EXPECT_TRUE(child.running());
}

TEST(SwitchGuard, AskedBeforeTheWorkspaceChanges) {
  struct Case {
    const char* button;
    bool switches;
  } cases[] = {{"Cancel", false}, {"Don't save", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    TwoModified h;
    const std::string other = h.path("other");
    std::filesystem::create_directories(other);
    app::switchRoot(*h.a, other);
    ASSERT_TRUE(h.until([] { return Harness::shown("Switching workspaces will close the currently open files."); }));
    ASSERT_TRUE(h.clickButton(c.button));
    h.idle(150ms);
    EXPECT_EQ(h.a->root == other, c.switches);
    EXPECT_EQ(h.a->docs.empty(), c.switches);
    EXPECT_EQ(readAll(h.pa), "a\n");
  }
}

}  // namespace
}  // namespace docs_test

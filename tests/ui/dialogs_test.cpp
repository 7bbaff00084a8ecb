// Message dialogs through the test host: a worker blocks in showMessage until a button is clicked,
// Escape answers with the cancel button and Enter with the default, queued dialogs show one at a
// time, and a waiting worker is released with the cancel button when the loop shuts down.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "ui/dialogs.h"
#include "ui/probe.h"
#include "ui/style.h"
#include "ui/testhost.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

// Draws frames until cond holds (workers post from their own threads, so give them a moment).
template <class F>
bool frameUntil(TestHost& host, F cond) {
  for (int i = 0; i < 400; ++i) {
    host.frame();
    if (cond()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

MessageOptions saveQuestion(std::string title = "Save changes?") {
  MessageOptions o;
  o.type = MessageType::Question;
  o.title = std::move(title);
  o.message = "main.go has unsaved changes.";
  o.detail = "Your changes will be lost if you don't save them.";
  o.buttons = {"Save", "Don't Save", "Cancel"};
  o.defaultButton = 0;
  o.cancelButton = 2;
  o.destructiveButton = 1;
  return o;
}

bool buttonShown(std::string_view label) { return probe::findRole("button", label) != nullptr; }

TEST(MessageDialog, WorkerGetsTheClickedButton) {
  TestHost host;
  host.setView([] { messageDialogLayer(); });
  auto answer = std::async(std::launch::async, [] { return showMessage(saveQuestion()); });
  ASSERT_TRUE(frameUntil(host, [] { return buttonShown("Don't Save"); }));
  EXPECT_NE(probe::findText("main.go has unsaved changes."), nullptr);
  EXPECT_NE(probe::findText("Your changes will be lost if you don't save them."), nullptr);
  EXPECT_NE(probe::findRole("icon", "question"), nullptr);
  // The destructive button is drawn in the danger role; the default one carries the focus ring.
  EXPECT_EQ(probe::findRole("button", "Don't Save")->bg, packed(theme().Danger));
  EXPECT_EQ(probe::findRole("button", "Save")->state, "focused");
  EXPECT_EQ(answer.wait_for(0ms), std::future_status::timeout);  // still waiting for the user
  ASSERT_TRUE(host.clickText("Don't Save"));
  EXPECT_EQ(answer.get(), 1);
  host.frames(2);
  EXPECT_FALSE(buttonShown("Don't Save"));
  EXPECT_EQ(queuedMessages(), 0u);
}

TEST(MessageDialog, KeysAnswerWithCancelAndDefault) {
  struct Case {
    const char* key;
    int want;
  } cases[] = {{"Escape", 2}, {"Enter", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TestHost host;
    host.setView([] { messageDialogLayer(); });
    auto answer = std::async(std::launch::async, [] { return showMessage(saveQuestion()); });
    ASSERT_TRUE(frameUntil(host, [] { return buttonShown("Save"); }));
    ASSERT_TRUE(host.press(c.key));
    EXPECT_EQ(answer.get(), c.want);
  }
}

// Tab, Shift+Tab and the arrows move the focus ring between the buttons (wrapping around), Enter
// presses the focused button and Escape still cancels.
TEST(MessageDialog, KeysMoveTheFocusBetweenButtons) {
  struct Case {
    std::vector<const char*> keys;
    const char* focused;  // the button with the ring before the last key
    int want;
  } cases[] = {
      {{"Enter"}, "Save", 0},
      {{"Tab", "Enter"}, "Don't Save", 1},
      {{"Tab", "Tab", "Enter"}, "Cancel", 2},
      {{"Tab", "Tab", "Tab", "Enter"}, "Save", 0},
      {{"Shift+Tab", "Enter"}, "Cancel", 2},
      {{"Right", "Enter"}, "Don't Save", 1},
      {{"Right", "Right", "Left", "Enter"}, "Don't Save", 1},
      {{"Left", "Enter"}, "Cancel", 2},
      {{"Tab", "Escape"}, "Don't Save", 2},
      {{"Keypad Enter"}, "Save", 0},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const char* k : c.keys) trace += std::string(k) + " ";
    SCOPED_TRACE(trace);
    TestHost host;
    host.setView([] { messageDialogLayer(); });
    auto answer = std::async(std::launch::async, [] { return showMessage(saveQuestion()); });
    ASSERT_TRUE(frameUntil(host, [] { return buttonShown("Save"); }));
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) ASSERT_TRUE(host.press(c.keys[i]));
    host.frame();
    // Exactly one button carries the ring, and the default button keeps its primary colour.
    for (const char* b : {"Save", "Don't Save", "Cancel"})
      EXPECT_EQ(probe::findRole("button", b)->state, std::string(b) == c.focused ? "focused" : "") << b;
    EXPECT_EQ(probe::findRole("button", "Save")->bg, packed(theme().Accent));
    ASSERT_TRUE(host.press(c.keys.back()));
    EXPECT_EQ(answer.get(), c.want);
  }
}

TEST(MessageDialog, DefaultsAndOutsideClicks) {
  TestHost host;
  host.setView([] { messageDialogLayer(); });
  // No buttons given: a single OK that is both default and cancel.
  MessageOptions o;
  o.type = MessageType::Error;
  o.title = "Build failed";
  o.message = "exit status 2";
  int got = -1;
  showMessageAsync(o, [&](int b) { got = b; });
  host.frame();
  ASSERT_TRUE(buttonShown("OK"));
  EXPECT_NE(probe::findRole("icon", "error"), nullptr);
  // A click beside the dialog answers nothing.
  host.click(5, 5);
  host.frames(2);
  EXPECT_EQ(got, -1);
  EXPECT_TRUE(buttonShown("OK"));
  ASSERT_TRUE(host.press("Escape"));
  EXPECT_EQ(got, 0);
  // Out-of-range indices are repaired rather than trusted.
  MessageOptions bad;
  bad.buttons = {"Yes", "No"};
  bad.defaultButton = 7;
  bad.cancelButton = -4;
  bad.destructiveButton = 9;
  MessageOptions n = normalized(bad);
  EXPECT_EQ(n.defaultButton, -1);
  EXPECT_EQ(n.cancelButton, 1);
  EXPECT_EQ(n.destructiveButton, -1);
}

TEST(MessageDialog, QueuedDialogsShowOneAtATime) {
  TestHost host;
  host.setView([] { messageDialogLayer(); });
  auto first = std::async(std::launch::async, [] { return showMessage(saveQuestion("First")); });
  auto second = std::async(std::launch::async, [] { return showMessage(saveQuestion("Second")); });
  ASSERT_TRUE(frameUntil(host, [] { return queuedMessages() == 2; }));
  host.frame();
  EXPECT_EQ(probe::findAll("modal").size(), 1u);
  EXPECT_EQ(probe::findAll("button").size(), 3u);
  const bool firstShown = probe::findText("First") != nullptr;
  EXPECT_NE(firstShown, probe::findText("Second") != nullptr);  // exactly one of them
  ASSERT_TRUE(host.clickText("Save"));
  host.frame();
  // The other one comes next, alone.
  EXPECT_EQ(probe::findAll("modal").size(), 1u);
  EXPECT_NE(probe::findText(firstShown ? "Second" : "First"), nullptr);
  ASSERT_TRUE(host.clickText("Cancel"));
  EXPECT_EQ((firstShown ? first : second).get(), 0);
  EXPECT_EQ((firstShown ? second : first).get(), 2);
}

TEST(MessageDialog, ShutdownReleasesWaitingWorkersWithCancel) {
  std::future<int> answer;
  {
    TestHost host;
    host.setView([] { messageDialogLayer(); });
    answer = std::async(std::launch::async, [] { return showMessage(saveQuestion()); });
    ASSERT_TRUE(frameUntil(host, [] { return buttonShown("Save"); }));
  }  // the host's end begins the loop's shutdown
  ASSERT_EQ(answer.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(answer.get(), 2);
  // The abandoned dialog does not come back under the next host.
  TestHost next;
  next.frame([] { messageDialogLayer(); });
  EXPECT_FALSE(buttonShown("Save"));
}

}  // namespace
}  // namespace ui

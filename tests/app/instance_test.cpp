// The single instance seen from the application: instance names, ports and tokens, the hand-over
// message, the bounded queue, and what the running window does with a handed-over command line
// (a file of the workspace opens in a tab; another folder asks where to open it).
#include <gtest/gtest.h>

#include <thread>

#include "app/command_line/open_place.h"
#include "app/instance/hand_over.h"
#include "app/instance/second_instance.h"
#include "docs_harness.h"
#include "platform/paths.h"

namespace docs_test {
namespace {

using app::instance::SecondMsg;

TEST(Instance, NamesPortsAndTokens) {
  {
    spine_test::ScopedEnv none("CORVO_INSTANCE", nullptr);
    EXPECT_EQ(app::instance::instanceName("corvo"), "corvo");
  }
  spine_test::ScopedEnv two("CORVO_INSTANCE", " 2 ");
  EXPECT_EQ(app::instance::instanceName("corvo"), "corvo-2");
  EXPECT_EQ(app::instance::singlePorts("corvo-2"), (std::array<int, 6>{47843, 47844, 47845, 47846, 47847, 47848}));
  EXPECT_EQ(app::instance::singlePorts("corvo"), (std::array<int, 6>{47852, 47853, 47854, 47855, 47856, 47857}));
  EXPECT_EQ(app::instance::tokenFor("corvo-2").rfind("corvo-2", 0), 0u);
  // An instance name from the environment never leaves the channel's folder.
  EXPECT_EQ(app::instance::instanceFileName("corvo-../x y"), "corvo-..%2Fx%20y");
}

TEST(Instance, MessagesAndFlags) {
  SecondMsg m{"corvo/t", {"--view", "a b.go"}, "/home/u"};
  auto back = app::instance::decodeSecondMsg(app::instance::encodeSecondMsg(m));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->args, m.args);
  EXPECT_EQ(back->wd, "/home/u");
  for (const char* bad : {"", "garbage", "[1]", R"({"app":"x","args":[1]})", R"({"app":"x","args":"a"})"})
    EXPECT_FALSE(app::instance::decodeSecondMsg(bad)) << bad;
  auto nw = app::instance::wantsNewWindow({"a", "--new-window", "b"});
  EXPECT_TRUE(nw.newWindow);
  EXPECT_EQ(nw.rest, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(app::instance::wantsNewWindow({"--view"}).newWindow);
}

TEST(Instance, QueueHoldsEightAndThenRefuses) {
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(app::instance::queueMessage({"t", {std::to_string(i)}, "/"}));
  EXPECT_FALSE(app::instance::queueMessage({"t", {"8"}, "/"}));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(app::instance::nextMessage()->args[0], std::to_string(i));
}

TEST(Instance, PlaceQuestionOnlyForAnotherFolder) {
  EXPECT_FALSE(app::needsPlaceAsk("", "/w"));
  EXPECT_FALSE(app::needsPlaceAsk("/w", "  "));
  EXPECT_FALSE(app::needsPlaceAsk("/w", "/w/"));
  EXPECT_TRUE(app::needsPlaceAsk("/w", "/W"));  // a case-sensitive system
  EXPECT_TRUE(app::needsPlaceAsk("/w", "/v"));
}

TEST(Instance, HandedOverFileOpensAndAnotherFolderAsksWhere) {
  Harness h("en");
  const std::string a = h.file("a.txt", "a\n");
  spine_test::TempDir other;
  // From the queue's worker: a relative file of the workspace opens without a question.
  std::jthread opener([&] { app::instance::secondInstance(*h.a, {"a.txt"}, h.work.str()); });
  ASSERT_TRUE(h.until([&] { return app::activeDoc(*h.a) && app::activeDoc(*h.a)->path == a; }));
  // Another folder: "Open Project" asks; Cancel leaves this window as it is.
  std::atomic<bool> done{false};
  std::jthread cancelled([&] {
    app::instance::secondInstance(*h.a, {other.str()}, "/");
    done = true;
  });
  ASSERT_TRUE(h.until([&] { return Harness::shown("Open Project"); }));
  EXPECT_TRUE(Harness::shown("This window shows " + platform::baseName(h.work.str()) + ". Open " +
                             platform::baseName(other.str()) + " in it?"));
  ASSERT_TRUE(h.clickButton("Cancel"));
  ASSERT_TRUE(h.until([&] { return done.load(); }));
  EXPECT_EQ(h.a->root, h.work.str());
  // This Window: the workspace switches.
  done = false;
  std::jthread here([&] {
    app::instance::secondInstance(*h.a, {other.str()}, "/");
    done = true;
  });
  ASSERT_TRUE(h.until([&] { return Harness::shown("Open Project"); }));
  ASSERT_TRUE(h.clickButton("This Window"));
  ASSERT_TRUE(h.until([&] { return done.load() && h.a->root == other.str(); }));
}

}  // namespace
}  // namespace docs_test

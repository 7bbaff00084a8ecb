// The single-instance channel on a real socket: one primary per instance name, messages reach it and
// are acknowledged only when taken, oversized or refused messages get no answer, an unanswering
// primary makes the sender give up, and a folder another user could enter is never used.
#include "platform/instance_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::InstanceClaim;

struct Runtime {
  testsupport::TempDir dir;
  testsupport::ScopedEnv env{"XDG_RUNTIME_DIR", dir.str()};
};

TEST(InstanceChannel, OnePrimaryWhichTakesMessagesUntilReleased) {
  Runtime rt;
  std::mutex mu;
  std::vector<std::string> got;
  auto primary = platform::claimInstance("corvo", [&](std::string_view m) {
    std::lock_guard lock(mu);
    got.emplace_back(m);
    return m != "refuse";
  });
  ASSERT_EQ(primary.role, InstanceClaim::Role::Primary) << primary.why;
  struct stat st{};
  ASSERT_EQ(::stat((rt.dir.str() + "/corvo").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((rt.dir.str() + "/corvo/corvo.sock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(platform::claimInstance("corvo", {}).role, InstanceClaim::Role::Taken);
  EXPECT_EQ(platform::claimInstance("corvo-2", [](std::string_view) { return true; }).role,
            InstanceClaim::Role::Primary);
  EXPECT_TRUE(platform::sendToInstance("corvo", R"({"args":[]})", 800ms, 2s));
  EXPECT_FALSE(platform::sendToInstance("corvo", "refuse", 800ms, 2s));
  EXPECT_FALSE(platform::sendToInstance("corvo", std::string(100 * 1024, 'x'), 800ms, 2s));
  {
    std::lock_guard lock(mu);
    EXPECT_EQ(got, (std::vector<std::string>{R"({"args":[]})", "refuse"}));  // the long one never arrived
  }
  // Once released (the primary ended), the next start is primary at once.
  primary.hold.reset();
  EXPECT_FALSE(platform::sendToInstance("corvo", "x", 100ms, 1s));
  EXPECT_EQ(platform::claimInstance("corvo", [](std::string_view) { return true; }).role,
            InstanceClaim::Role::Primary);
}

TEST(InstanceChannel, BusyPrimaryMakesTheSenderGiveUp) {
  Runtime rt;
  // Shared with the connection's worker, which may outlive the test.
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto primary = platform::claimInstance("corvo", [release](std::string_view) {
    while (!*release) std::this_thread::sleep_for(5ms);
    return true;
  });
  ASSERT_EQ(primary.role, InstanceClaim::Role::Primary);
  EXPECT_FALSE(platform::sendToInstance("corvo", "x", 800ms, 200ms));
  *release = true;
}

TEST(InstanceChannel, FoldersOthersCouldUseAreRefused) {
  Runtime rt;
  std::filesystem::create_directories(rt.dir.str() + "/corvo");
  ::chmod((rt.dir.str() + "/corvo").c_str(), 0755);
  auto c = platform::claimInstance("corvo", [](std::string_view) { return true; });
  EXPECT_EQ(c.role, InstanceClaim::Role::Unclaimed);
  EXPECT_NE(c.why.find("not a private folder"), std::string::npos) << c.why;
  EXPECT_FALSE(platform::sendToInstance("corvo", "x", 100ms, 100ms));
  testsupport::ScopedEnv none("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(platform::claimInstance("corvo", {}).role, InstanceClaim::Role::Unclaimed);
}

}  // namespace

// The single-instance channel on a real socket: one primary per instance name, messages reach it and
// are acknowledged only when taken, oversized or refused messages get no answer, an unanswering
// primary makes the sender give up, and a folder another user could enter is never used.
#include "platform/instance_channel.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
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

namespace {

// Another user's primary never takes a message from us, even from root, whom file permissions do not
// stop; and a channel folder that belongs to another user is not used. Needs root to become that user.
TEST(InstanceChannel, OtherUsersAreNeverAnswered) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a primary as another user";
  Runtime rt;
  const uid_t nobody = 65534;
  ASSERT_EQ(::chown(rt.dir.str().c_str(), nobody, nobody), 0);
  int ready[2], taken[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(taken), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    auto c = platform::claimInstance("corvo", [&](std::string_view) {
      (void)!::write(taken[1], "m", 1);
      return true;
    });
    (void)!::write(ready[1], c.role == InstanceClaim::Role::Primary ? "p" : "u", 1);
    ::pause();
    ::_exit(0);
  }
  char role = 0;
  ASSERT_EQ(::read(ready[0], &role, 1), 1);
  EXPECT_EQ(role, 'p');
  // As root: the folder is not ours, so nothing is sent and the claim is refused too.
  EXPECT_FALSE(platform::sendToInstance("corvo", R"({"args":[]})", 300ms, 1s));
  auto mine = platform::claimInstance("corvo", [](std::string_view) { return true; });
  EXPECT_EQ(mine.role, InstanceClaim::Role::Unclaimed) << mine.why;
  // Root connecting by hand (permissions do not stop it): the primary closes without an answer.
  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock = rt.dir.str() + "/corvo/corvo.sock";
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  (void)!::write(s, "{}", 2);
  ::shutdown(s, SHUT_WR);
  char answer[2];
  EXPECT_LE(::read(s, answer, sizeof answer), 0);
  ::close(s);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Nothing reached the other user's primary.
  ::close(taken[1]);
  char got = 0;
  EXPECT_EQ(::read(taken[0], &got, 1), 0);
  for (int fd : {ready[0], ready[1], taken[0]}) ::close(fd);
}

}  // namespace

namespace {

// A primary killed outright leaves its socket behind; the next start is primary at once, and a
// stopped primary makes the sender give up instead of waiting for it.
TEST(InstanceChannel, KilledOrStoppedPrimaries) {
  Runtime rt;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto c = platform::claimInstance("corvo", [](std::string_view) { return true; });
    (void)!::write(ready[1], c.role == InstanceClaim::Role::Primary ? "p" : "u", 1);
    for (;;) ::pause();
  }
  char role = 0;
  ASSERT_EQ(::read(ready[0], &role, 1), 1);
  ASSERT_EQ(role, 'p');
  EXPECT_TRUE(platform::sendToInstance("corvo", "{}", 800ms, 2s));
  ::kill(child, SIGSTOP);
  EXPECT_FALSE(platform::sendToInstance("corvo", "{}", 800ms, 300ms));
  EXPECT_EQ(platform::claimInstance("corvo", {}).role, InstanceClaim::Role::Taken);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(std::filesystem::exists(rt.dir.str() + "/corvo/corvo.sock"));
  auto next = platform::claimInstance("corvo", [](std::string_view) { return true; });
  EXPECT_EQ(next.role, InstanceClaim::Role::Primary) << next.why;
  EXPECT_TRUE(platform::sendToInstance("corvo", "{}", 800ms, 2s));
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace

// Linux: the channel is $XDG_RUNTIME_DIR/corvo/<instance>.sock (mode 0600) in a folder of mode 0700
// that the user owns; the primary holds an flock on <instance>.lock for its life. Both ends check
// the other's user with SO_PEERCRED. Messages end when the sender shuts its side down; the answer is
// a two-byte acknowledgement.
#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "util/log.h"
#include "util/signal_stack.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The acknowledgement has no terminating nul, so sizeof kAck is 2. The primary sends exactly these
// bytes after its handler accepts a message, and sendToInstance compares them byte for byte.
constexpr char kAck[2] = {'o', 'k'};

// Reads errno when it is called, so it must come before any other call that may change errno;
// claimInstance restores errno before calling it.
std::string sysError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Owns one descriptor, with -1 meaning none, and closes it on destruction. Copying is disabled so
// a descriptor is never closed twice. Closing the lock descriptor releases its flock.
struct Fd {
  int fd = -1;
  explicit Fd(int f = -1) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The channel's folder, made when missing; an error when it is not a folder only this user can use.
std::string channelDir(std::string* why) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A missing, empty or relative value is refused.
  if (!runtime || runtime[0] != '/') {
    *why = "XDG_RUNTIME_DIR is not set";
    return {};
  }
  std::string dir = std::string(runtime) + "/corvo";
  // EEXIST is accepted because the folder may already exist; the lstat below then checks what is
  // there.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *why = sysError("mkdir " + dir);
    return {};
  }
  struct stat st{};
  // lstat rather than stat, so a symlink named corvo fails S_ISDIR instead of being followed.
  if (::lstat(dir.c_str(), &st) != 0) {
    *why = sysError("stat " + dir);
    return {};
  }
  // Any group or other bit refuses the folder: mode 0755 gives 0755 & 077 = 055, which is not
  // zero.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    *why = dir + " is not a private folder of this user";
    return {};
  }
  return dir;
}

bool fillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // The size check keeps room for the terminating nul that memset already wrote. With Linux's
  // 108-byte sun_path, at most 107 characters fit.
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size());
  return true;
}

bool peerIsThisUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // If the peer's credentials cannot be read, it counts as a different user.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::geteuid();
}

// Waits until fd is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // The remaining time is recomputed on each pass, so restarts after EINTR never stretch the
    // deadline.
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    // POLLHUP or POLLERR also makes r positive; the read or send that follows reports them.
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// The primary's state: the lock, the listening socket and the accept worker.
class Listener {
 public:
  Listener(int lockFd, int sockFd, std::string sockPath, InstanceMessageHandler handler)
      : lock_(lockFd), sock_(sockFd), path_(std::move(sockPath)), handler_(std::move(handler)) {}
  // Shutting down the listening socket makes the blocked accept4 fail, so acceptLoop returns and
  // join can finish. Members are destroyed after this body, and lock_ is declared first, so the
  // flock is released last.
  ~Listener() {
    ::shutdown(sock_.fd, SHUT_RDWR);
    if (worker_.joinable()) worker_.join();
    ::unlink(path_.c_str());
  }
  // Call start once, after construction, because the worker uses this.
  void start() {
    worker_ = std::thread([this] { acceptLoop(); });
  }

 private:
  void acceptLoop() {
    util::ensureSignalStack();
    for (;;) {
      // SOCK_CLOEXEC keeps accepted connections out of any spawned child.
      int c = ::accept4(sock_.fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        // Any other error ends the loop, including the one caused by the destructor's shutdown.
        return;  // shut down
      }
      if (!peerIsThisUser(c)) {
        ::close(c);
        continue;
      }
      // fetch_add returns the old count, so with a limit of 4 a fifth connection sees 4 and is
      // refused. The fetch_sub undoes its reservation.
      if (active_->fetch_add(1) >= kMaxInstanceConnections) {
        active_->fetch_sub(1);
        ::close(c);
        continue;
      }
      // Each connection on its own worker, so a slow sender never holds up the next one.
      std::thread([c, handler = handler_, active = active_] {
        util::ensureSignalStack();
        serve(c, handler);
        ::close(c);
        // Decremented after close, so the count covers each descriptor's whole life.
        active->fetch_sub(1);
      }).detach();
    }
  }

  static void serve(int c, const InstanceMessageHandler& handler) {
    // One deadline covers both reading the whole message and sending the answer, so a sender that
    // trickles bytes is cut off after 3 seconds.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    std::string msg;
    char buf[4096];
    for (;;) {
      if (!waitFor(c, POLLIN, deadline)) return;
      ssize_t n = ::read(c, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return;
      // A read of zero bytes is the sender's SHUT_WR, which ends the message.
      if (n == 0) break;
      msg.append(buf, static_cast<size_t>(n));
      // The check comes after append, so up to one buffer more than the limit is read before the
      // connection is dropped.
      if (msg.size() > kMaxInstanceMessage) return;  // too long: no answer
    }
    // When the handler refuses, no answer is sent, and the sender's read sees end of stream and
    // returns false.
    if (!handler(msg)) return;
    if (waitFor(c, POLLOUT, deadline)) (void)!::send(c, kAck, sizeof kAck, MSG_NOSIGNAL);
  }

  Fd lock_, sock_;
  std::string path_;
  InstanceMessageHandler handler_;
  // Shared so that detached connection workers can still decrement the count after the Listener is
  // gone.
  std::shared_ptr<std::atomic<int>> active_ = std::make_shared<std::atomic<int>>(0);
  std::thread worker_;
};

}  // namespace

InstanceClaim claimInstance(const std::string& instance, InstanceMessageHandler handler) {
  InstanceClaim claim;
  std::string dir = channelDir(&claim.why);
  if (dir.empty()) return claim;
  const std::string lockPath = dir + "/" + instance + ".lock", sockPath = dir + "/" + instance + ".sock";
  sockaddr_un addr{};
  if (!fillAddress(sockPath, &addr)) {
    claim.why = "socket path too long: " + sockPath;
    return claim;
  }
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) {
    claim.why = sysError("open " + lockPath);
    return claim;
  }
  // LOCK_NB returns at once; EWOULDBLOCK means another process already holds the lock.
  if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    ::close(lockFd);
    if (e == EWOULDBLOCK) {
      claim.role = InstanceClaim::Role::Taken;
    } else {
      errno = e;
      claim.why = sysError("flock " + lockPath);
    }
    return claim;
  }
  // The lock is ours: a socket left by a primary that died is stale.
  ::unlink(sockPath.c_str());
  int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    claim.why = sysError("socket");
    ::close(lockFd);
    return claim;
  }
  // chmod narrows the socket file's mode after bind, while the 0700 folder checked above keeps
  // others out in between.
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(sockPath.c_str(), 0600) != 0 ||
      ::listen(s, 16) != 0) {
    claim.why = sysError("listen on " + sockPath);
    ::close(s);
    ::close(lockFd);
    return claim;
  }
  // From here the Listener owns lockFd and s.
  auto listener = std::make_shared<Listener>(lockFd, s, sockPath, std::move(handler));
  listener->start();
  claim.role = InstanceClaim::Role::Primary;
  // hold keeps the Listener alive; dropping the last reference stops accepting, removes the socket
  // file and releases the lock.
  claim.hold = listener;
  return claim;
}

bool sendToInstance(const std::string& instance, std::string_view message, milliseconds connectLimit,
                    milliseconds exchangeLimit) {
  std::string why;
  std::string dir = channelDir(&why);
  sockaddr_un addr{};
  // The reason is discarded: any folder or path failure just gives false.
  if (dir.empty() || !fillAddress(dir + "/" + instance + ".sock", &addr)) return false;
  const auto connectEnd = Clock::now() + connectLimit;
  Fd s;
  // Each failed try gets a fresh socket. With connectLimit 0 there is exactly one try; with 100 ms
  // there are about five, 20 ms apart.
  for (;;) {
    s.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.fd < 0) return false;
    if (::connect(s.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
    ::close(s.fd);
    s.fd = -1;
    // The primary holds the lock but may not listen yet.
    if (Clock::now() >= connectEnd) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  // The sender checks the listening side too, before it sends anything.
  if (!peerIsThisUser(s.fd)) {
    util::logf("单实例通道的另一端不是当前用户，未发送");
    return false;
  }
  // exchangeLimit starts only after connecting and covers both the send and the read of the
  // answer.
  const auto deadline = Clock::now() + exchangeLimit;
  size_t sent = 0;
  while (sent < message.size()) {
    if (!waitFor(s.fd, POLLOUT, deadline)) return false;
    ssize_t n = ::send(s.fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(s.fd, SHUT_WR);
  char ack[2];
  size_t got = 0;
  while (got < sizeof ack) {
    if (!waitFor(s.fd, POLLIN, deadline)) return false;
    ssize_t n = ::read(s.fd, ack + got, sizeof ack - got);
    if (n < 0 && errno == EINTR) continue;
    // End of stream before two bytes means the primary closed without answering: its handler
    // refused, the message was too long, or its deadline passed.
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return std::memcmp(ack, kAck, sizeof ack) == 0;
}

}  // namespace platform

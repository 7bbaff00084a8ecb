// Single-instance claim and hand-over (see hand_over.h).
#include "app/instance/hand_over.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/instance_channel.h"
#include "platform/paths.h"
#include "util/json.h"
#include "util/log.h"
#include "util/strings.h"

namespace app::instance {

namespace {

// The number of waiting messages at which queueMessage refuses.
constexpr size_t kQueueMax = 8;

// Shared by the channel's workers, which push, and the reader in nextMessage; stopped ends both
// sides.
struct Queue {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<SecondMsg> items;
  bool stopped = false;
};

Queue& queue() {
  static Queue* q = new Queue;  // outlives every worker that may still touch it at exit
  return *q;
}

}  // namespace

std::string instanceName(const std::string& base) {
  const char* v = std::getenv("CORVO_INSTANCE");
  // White space around CORVO_INSTANCE is trimmed; an unset or blank value leaves base unchanged.
  std::string suffix = v ? std::string(util::trim(v)) : "";
  return suffix.empty() ? base : base + "-" + suffix;
}

std::string instanceFileName(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '-') {
      out.push_back(static_cast<char>(c));
    } else {
      // Every other byte becomes '%' and two uppercase hex digits: a space gives "%20", so "corvo
      // dev" becomes "corvo%20dev".
      out += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return out;
}

std::array<int, 6> singlePorts(const std::string& name) {
  uint32_t h = 0x811C9DC5u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  std::array<int, 6> ports{};
  // h % 120 puts base in 47800..47919, so the six consecutive ports lie within 47800..47924.
  const int base = 47800 + static_cast<int>(h % 120u);
  for (int i = 0; i < 6; ++i) ports[static_cast<size_t>(i)] = base + i;
  return ports;
}

std::string tokenFor(const std::string& name) { return name + "/hand-over-1"; }

NewWindowArgs wantsNewWindow(const std::vector<std::string>& args) {
  NewWindowArgs out;
  const char* env = std::getenv("CORVO_NEW_WINDOW");
  // Only the exact value "1" counts; "--new-window" anywhere in args also sets it and is left out
  // of rest.
  out.newWindow = env && std::string_view(env) == "1";
  for (const std::string& a : args) {
    if (a == "--new-window") {
      out.newWindow = true;
    } else {
      out.rest.push_back(a);
    }
  }
  return out;
}

std::string encodeSecondMsg(const SecondMsg& m) {
  util::ordered_json j = {{"app", m.app}, {"args", m.args}, {"wd", m.wd}};
  return util::dumpJson(j);
}

std::optional<SecondMsg> decodeSecondMsg(std::string_view text) {
  auto j = util::parseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  SecondMsg m;
  m.app = util::stringOr(*j, "app");
  m.wd = util::stringOr(*j, "wd");
  const util::json* args = util::findMember(*j, "args");
  // A missing or null "args" leaves the list empty; any other non-array value rejects the message.
  if (args && !args->is_array() && !args->is_null()) return std::nullopt;
  if (args && args->is_array())
    for (const util::json& a : *args) {
      // One non-string element rejects the whole message rather than being skipped.
      if (!a.is_string()) return std::nullopt;
      m.args.push_back(a.get<std::string>());
    }
  return m;
}

bool queueMessage(SecondMsg m) {
  Queue& q = queue();
  {
    std::lock_guard lock(q.mu);
    // Refused after stopWaiting as well as when full.
    if (q.stopped || q.items.size() >= kQueueMax) return false;
    q.items.push_back(std::move(m));
  }
  // Notified after the lock is released, so the woken reader does not block on the mutex at once.
  q.cv.notify_one();
  return true;
}

std::optional<SecondMsg> nextMessage() {
  Queue& q = queue();
  std::unique_lock lock(q.mu);
  q.cv.wait(lock, [&] { return q.stopped || !q.items.empty(); });
  // stopped wins over waiting items: messages still queued at the stop are never returned.
  if (q.stopped) return std::nullopt;
  SecondMsg m = std::move(q.items.front());
  q.items.pop_front();
  return m;
}

void stopWaiting() {
  Queue& q = queue();
  {
    std::lock_guard lock(q.mu);
    q.stopped = true;
  }
  // notify_all, so every blocked nextMessage wakes and returns nullopt.
  q.cv.notify_all();
}

bool ClaimSingleInstance(const std::string& base, const std::vector<std::string>& args) {
  // A new-window start makes no claim, so it neither listens nor hands over.
  if (wantsNewWindow(args).newWindow) return true;
  const std::string name = instanceName(base);
  const std::string token = tokenFor(name);
  auto claim = platform::claimInstance(instanceFileName(name), [token](std::string_view text) {
    auto m = decodeSecondMsg(text);
    // A message without this instance's token is refused, and so is one the full or stopped queue
    // turns away.
    if (!m || m->app != token) return false;
    return queueMessage(std::move(*m));
  });
  switch (claim.role) {
    case platform::InstanceClaim::Role::Primary: {
      // Static, so the hold, and with it the listening, lasts until the process ends.
      static std::shared_ptr<void> held;  // listening for the life of the process
      held = claim.hold;
      return true;
    }
    case platform::InstanceClaim::Role::Taken: {
      // The arguments as given, which never hold "--new-window" here, and the sender's folder made
      // absolute, so relative paths resolve against where the sender started.
      const std::string msg = encodeSecondMsg({token, args, platform::absolutePath(".")});
      if (platform::sendToInstance(instanceFileName(name), msg, std::chrono::milliseconds(800),
                                   std::chrono::milliseconds(2000)))
        return false;
      util::logf("运行中的实例没有应答，本进程独立运行");
      return true;
    }
    case platform::InstanceClaim::Role::Unclaimed:
      util::logf("单实例通道不可用，本进程独立运行: %v", claim.why);
      return true;
  }
  // Reached only for a role outside the three cases.
  return true;
}

}  // namespace app::instance

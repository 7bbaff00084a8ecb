// The per-user channel through which a second start of the program hands its command line to the
// instance already running. Only the user's own processes can use it: on Linux a socket in a folder
// of the user's runtime directory that only the user can enter, with the peer's user checked at both
// ends; a lock held for the primary's life decides which process listens, so simultaneous starts give
// one primary and a crashed primary's place is free at once. Any thread; the accept loop and each
// connection run on workers of their own.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Called on a connection's worker with a message of at most kMaxInstanceMessage bytes; true
// acknowledges it (the message was taken).
using InstanceMessageHandler = std::function<bool(std::string_view message)>;

inline constexpr size_t kMaxInstanceMessage = 64 * 1024;
inline constexpr int kMaxInstanceConnections = 4;

// What a start found. Primary: this process listens for the rest of its life. Taken: another
// process of the same user listens; send it the command line. Unclaimed: no usable channel (`why`
// says what was wrong); the process runs on its own.
struct InstanceClaim {
  enum class Role { Primary, Taken, Unclaimed } role = Role::Unclaimed;
  std::string why;
  // Primary: the lock and the listener. Dropping it stops listening and frees the place; the program
  // keeps it until it ends.
  std::shared_ptr<void> hold;
};

// Claims the channel of `instance` (a name safe as a file name). As primary, the handler is called
// for every message until the claim is dropped.
InstanceClaim claimInstance(const std::string& instance, InstanceMessageHandler handler);

// Hands `message` to the primary of `instance`: connecting is tried for up to `connectLimit` (the
// primary may still be setting up), the rest of the exchange has `exchangeLimit`. True only when the
// primary, running as this user, acknowledged it.
bool sendToInstance(const std::string& instance, std::string_view message, std::chrono::milliseconds connectLimit,
                    std::chrono::milliseconds exchangeLimit);

}  // namespace platform

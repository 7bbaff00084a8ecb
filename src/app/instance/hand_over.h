// One process per user and instance name: a second start hands its command line to the running
// process and ends. The names and ports of an instance, the hand-over message, the queue of received
// messages waiting for the window, and the claim made by main before any window exists. The claim
// runs on the main thread; the channel's workers push to the queue; one worker takes from it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::instance {

// `base`, or `base` + "-" + CORVO_INSTANCE when that is not empty after trimming white space.
std::string instanceName(const std::string& base);
// The name as a file name: bytes other than letters, digits, '.', '_' and '-' percent-encoded.
std::string instanceFileName(const std::string& name);
// The six loopback ports of an instance on systems whose channel is TCP (32-bit FNV-1a of the name).
std::array<int, 6> singlePorts(const std::string& name);
// The token every process of the program puts in its messages for an instance.
std::string tokenFor(const std::string& name);

// The arguments without "--new-window", and whether it was given (or CORVO_NEW_WINDOW is "1").
struct NewWindowArgs {
  std::vector<std::string> rest;
  bool newWindow = false;
};
NewWindowArgs wantsNewWindow(const std::vector<std::string>& args);

// The hand-over message: the token, the arguments after the program name, the sender's folder.
struct SecondMsg {
  std::string app;
  std::vector<std::string> args;
  std::string wd;
};
std::string encodeSecondMsg(const SecondMsg& m);
std::optional<SecondMsg> decodeSecondMsg(std::string_view text);

// Received messages waiting for the window, at most eight; a full queue refuses (the sender then
// runs on its own rather than vanishing). Any thread.
bool queueMessage(SecondMsg m);
// Blocks until a message arrives; nullopt once stopWaiting ran.
std::optional<SecondMsg> nextMessage();
void stopWaiting();

// True when this process should open its window; false when its command line was handed to the
// running process of the same user and instance, and it should end. Logs why a process runs on its
// own. Called once by main before the window.
bool ClaimSingleInstance(const std::string& base, const std::vector<std::string>& args);

}  // namespace app::instance

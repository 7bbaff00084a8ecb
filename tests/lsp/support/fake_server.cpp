/*
 * Each FakeServer owns a new scratch folder with the script it writes on construction and the log
 * file the fake server fills. `options()` launches the fake with those two paths, and `received()`
 * reads the log back line by line. The destructor removes the folder, and the log callback
 * captures `this`, so the FakeServer must outlive any client started with its options.
 */
#include "lsp/support/fake_server.h"

#include <atomic>
#include <fstream>

#include "platform/process.h"

namespace lsp::testing {

namespace {
// Joined with the process id, so two FakeServers in one process get different folders.
std::atomic<int> counter{0};
}

FakeServer::FakeServer(const Json& script) {
  root = std::filesystem::temp_directory_path() /
         ("corvo-lsp-" + std::to_string(platform::currentProcessId()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(root);
  scriptPath = root / "script.json";
  logPath = root / "received.log";
  std::ofstream(scriptPath) << writeJson(script);
}

FakeServer::~FakeServer() {
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

Options FakeServer::options() {
  Options o;
  o.Root = root.string();
  o.Command = LSP_FAKE_SERVER;
  o.Args = {"--script", scriptPath.string(), "--log", logPath.string()};
  // Guarded by `mu` because the client may call this from its own thread. `logLines` returns a
  // copy under the same lock.
  o.Logf = [this](const std::string& line) {
    std::lock_guard l(mu);
    logs.push_back(line);
  };
  return o;
}

std::vector<Json> FakeServer::received() const {
  std::vector<Json> out;
  std::ifstream in(logPath);
  std::string line;
  while (std::getline(in, line)) {
    auto j = parseJson(line);
    // A line that is not JSON is kept as a JSON string, so nothing the server logged is dropped.
    out.push_back(j ? *j : Json(line));
  }
  return out;
}

std::vector<std::string> FakeServer::logLines() {
  std::lock_guard l(mu);
  return logs;
}

}  // namespace lsp::testing

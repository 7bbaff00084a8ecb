// Starting the scripted fake language server (tests/lsp/fake) through the client: a scratch
// workspace folder, the script written into it, and the log of what the server received.
#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lsp/client.h"

namespace lsp::testing {

struct FakeServer {
  explicit FakeServer(const Json& script);
  ~FakeServer();

  // Options that start the fake on the scratch root with the script; the log callback collects.
  Options options();
  // Every message the server received so far, in order.
  std::vector<Json> received() const;
  std::vector<std::string> logLines();

  std::filesystem::path root;
  std::filesystem::path scriptPath, logPath;
  std::mutex mu;
  std::vector<std::string> logs;
};

}  // namespace lsp::testing

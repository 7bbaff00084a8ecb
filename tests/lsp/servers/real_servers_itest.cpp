// The client against the real language servers on small fixture workspaces: initialize, open a
// document, receive its diagnostics, ask completion, hover and definition, and shut down with exit
// code 0. gopls comes from the system (on PATH); the npm servers from the build's servers folder.
// A missing server fails its test and says how to install it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "lsp/client.h"
#include "lsp/records.h"
#include "lsp/uri.h"
#include "platform/process.h"

namespace lsp {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One row per real server, naming its launch and the fixture file to open. The three positions are
// where completion, hover and definition are asked. `definitionLine` is the start line expected of
// the first definition location returned.
struct ServerCase {
  const char* name;     // test name
  const char* command;  // executable name
  bool fromNpm;         // in the build's servers folder rather than on PATH
  // Extra launch arguments: empty for gopls and `--stdio` for the npm servers.
  std::vector<std::string> args;
  const char* fixture;  // folder under tests/lsp/fixtures
  const char* file;
  const char* languageId;
  Position completionAt;
  // A label that must appear among the completion items within the retry loop of `RoundTrip`.
  const char* completionLabel;
  Position hoverAt;
  // A substring looked for in the hover text, not a full match.
  const char* hoverContains;
  Position definitionAt;
  int64_t definitionLine;
};

// Lets gtest print a failing parameter by its case name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const ServerCase& c) { return os << c.name; }

const ServerCase kCases[] = {
    {"gopls", "gopls", false, {}, "go", "main.go", "go", {9, 5}, "Println", {9, 14}, "func greet(name string) string",
     {9, 14}, 4},
    {"pyright", "pyright-langserver", true, {"--stdio"}, "python", "main.py", "python", {4, 8}, "greet", {4, 8},
     "greet", {4, 8}, 0},
    {"typescript", "typescript-language-server", true, {"--stdio"}, "typescript", "main.ts", "typescript", {4, 8},
     "log", {4, 14}, "function greet(name: string): string", {4, 14}, 0},
    {"intelephense", "intelephense", true, {"--stdio"}, "php", "main.php", "php", {7, 8}, "greet", {7, 7}, "greet",
     {7, 7}, 2},
};

// Reads the file in binary, so the text sent with didOpen matches the disk byte for byte. An
// unreadable file gives an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RealServer : public ::testing::TestWithParam<ServerCase> {
 protected:
  void SetUp() override {
    // The folder name joins the case name and the process id, so different cases and concurrent
    // test processes never share a folder.
    work = fs::temp_directory_path() /
           ("corvo-lsp-real-" + std::string(GetParam().name) + "-" + std::to_string(platform::currentProcessId()));
    // Clears leftovers from an earlier run that had the same process id before the fixture is
    // copied in.
    fs::remove_all(work);
    fs::create_directories(work);
    // The fixture is copied rather than used in place, so anything a server writes into its
    // workspace stays in the scratch folder.
    fs::copy(fs::path(LSP_FIXTURES) / GetParam().fixture, work / "ws", fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(work, ec);
  }

  // Waits until diagnostics for `uri` arrive that are not empty.
  bool waitDiagnostics(const std::string& uri, std::chrono::seconds limit) {
    std::unique_lock l(mu);
    // Returns true as soon as a non-empty list is stored for `uri`, and false if `limit` passes
    // first. An empty publish wakes the wait but does not end it. `count` is checked first, so
    // `operator[]` never inserts here.
    return cv.wait_for(l, limit, [&] { return diags.count(uri) && !diags[uri].empty(); });
  }

  // `mu` guards `diags` and `logs`, which the client's callbacks fill from their own threads while
  // the test thread waits on `cv`.
  fs::path work;
  std::mutex mu;
  std::condition_variable cv;
  std::map<std::string, std::vector<Diagnostic>> diags;
  std::vector<std::string> logs;
};

TEST_P(RealServer, RoundTrip) {
  const ServerCase& c = GetParam();
  std::string exe;
  // npm servers are expected at a fixed folder of the build, and the others are found on PATH;
  // either absence fails with install advice.
  if (c.fromNpm) {
    fs::path p = fs::path(LSP_SERVERS_BIN) / c.command;
    ASSERT_TRUE(fs::exists(p)) << c.command << " is not installed in " << LSP_SERVERS_BIN
                               << "; run tools/install-servers.sh on that folder's parent (make test does)";
    exe = p.string();
  } else {
    exe = platform::findExecutable(c.command);
    ASSERT_FALSE(exe.empty()) << c.command << " is not on PATH; install it (make test runs tools/install-deps.sh)";
  }
  fs::path root = work / "ws";
  Options o;
  o.Root = root.string();
  o.Command = exe;
  o.Args = c.args;
  // intelephense gets its storage folders under `work`, so its state lands in the scratch folder
  // and TearDown removes it.
  if (std::string(c.command) == "intelephense") {
    o.InitOptions = Json{{"storagePath", (work / "storage").string()}, {"globalStoragePath", (work / "global").string()}};
  }
  o.Logf = [&](const std::string& line) {
    std::lock_guard l(mu);
    logs.push_back(line);
  };
  // Each publish replaces the earlier list for that URI, and the version argument is ignored.
  // `notify_all` wakes `waitDiagnostics`.
  o.OnDiagnostics = [&](const std::string& uri, int64_t, std::vector<Diagnostic> d) {
    std::lock_guard l(mu);
    diags[uri] = std::move(d);
    cv.notify_all();
  };
  auto started = Start(Context::withTimeout(120s), o);
  ASSERT_TRUE(started.ok()) << started.error();
  Client& client = **started;

  fs::path file = root / c.file;
  std::string uri = PathToURI(file.string());
  ASSERT_TRUE(client.DidOpen({uri, c.languageId, 1, readFile(file)}).ok());
  // EXPECT rather than ASSERT: a server that publishes no diagnostics still gets its completion,
  // hover and definition checked.
  EXPECT_TRUE(waitDiagnostics(uri, 90s)) << "no diagnostics for " << uri;

  // A server may still be loading its project: completion is asked again until it knows the name.
  bool found = false;
  // At most 30 attempts one second apart, each with its own 30 s timeout. A request that fails
  // outright stops the test at once instead of retrying.
  for (int attempt = 0; attempt < 30 && !found; ++attempt) {
    auto items = client.Completion(Context::withTimeout(30s), uri, c.completionAt);
    ASSERT_TRUE(items.ok()) << items.error();
    for (const auto& i : *items) found = found || i.Label == c.completionLabel;
    if (!found) std::this_thread::sleep_for(1s);
  }
  EXPECT_TRUE(found) << "completion lacks " << c.completionLabel;

  auto hover = client.Hover(Context::withTimeout(30s), uri, c.hoverAt);
  ASSERT_TRUE(hover.ok()) << hover.error();
  ASSERT_TRUE(hover->has_value()) << "no hover";
  // The whole hover text is printed on failure to show what the server did answer.
  EXPECT_NE(HoverText(**hover).find(c.hoverContains), std::string::npos) << HoverText(**hover);

  auto def = client.Definition(Context::withTimeout(30s), uri, c.definitionAt);
  ASSERT_TRUE(def.ok()) << def.error();
  ASSERT_FALSE(def->empty()) << "no definition";
  // The location is compared as a path, so a server's own URI spelling (host, escaping) doesn't
  // matter.
  EXPECT_EQ(URIToPath((*def)[0].URI), file.string());
  EXPECT_EQ((*def)[0].Range.Start.Line, c.definitionLine);

  // The client is closed first; the exit status must then be known, and the message reports both
  // exit code and signal.
  client.Close();
  auto status = client.ExitStatus();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->ok()) << "exit code " << status->code << ", signal " << status->signal;
}

// Each instance is named after the case, giving test names such as
// `Servers/RealServer.RoundTrip/gopls`.
INSTANTIATE_TEST_SUITE_P(Servers, RealServer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lsp

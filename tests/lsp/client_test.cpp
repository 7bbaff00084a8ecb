// The client against the scripted fake server: the handshake's exact parameters, failures with the
// server's last words, shutdown and kill timing, deadlines with late replies, requests and their
// decoders, notifications, and the faults a broken server can cause.
#include "lsp/client.h"
#include "lsp/server_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <stdexcept>
#include <thread>

#include "lsp/support/fake_server.h"
#include "lsp/uri.h"
#include "platform/paths.h"

namespace lsp {
namespace {

using namespace std::chrono_literals;
using testing::FakeServer;
using Clock = std::chrono::steady_clock;

// PATH's list separator and the program suffix of the system the tests run on.
#ifdef _WIN32
constexpr char kListSep = ';';
constexpr const char* kExeSuffix = ".exe";
constexpr const char* kFakeName = "lsp_fake_server.exe";
// setPath replaces PATH for the whole test process. Every later Start call in the same process
// searches the new value until it is set back.
void setPath(const std::string& v) { _putenv_s("PATH", v.c_str()); }
#else
constexpr char kListSep = ':';
constexpr const char* kExeSuffix = "";
constexpr const char* kFakeName = "lsp_fake_server";
// The third argument 1 makes setenv overwrite a PATH that already exists, matching _putenv_s,
// which always replaces the value.
void setPath(const std::string& v) { setenv("PATH", v.c_str(), 1); }
#endif

// Elapsed steady-clock time as fractional seconds. For example, a 300 ms deadline checks that this
// value is at least 0.3, so the call really waited out its deadline.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The capabilities the client must announce, written out independently of the code.
const char* kCapabilities = R"({
  "workspace": {"workspaceFolders": true, "configuration": true,
                "workspaceEdit": {"documentChanges": true, "failureHandling": "abort"}, "applyEdit": true},
  "textDocument": {
    "synchronization": {"dynamicRegistration": false, "didSave": true, "willSave": false},
    "completion": {"completionItem": {"snippetSupport": true, "documentationFormat": ["markdown", "plaintext"]},
                   "contextSupport": true},
    "hover": {"contentFormat": ["markdown", "plaintext"]},
    "definition": {"linkSupport": false},
    "publishDiagnostics": {"relatedInformation": false},
    "documentSymbol": {"hierarchicalDocumentSymbolSupport": true},
    "codeAction": {"codeActionLiteralSupport": {"codeActionKind": {"valueSet": ["", "quickfix", "refactor",
                     "refactor.extract", "refactor.inline", "refactor.rewrite", "source", "source.organizeImports",
                     "source.fixAll"]}},
                   "isPreferredSupport": true, "dataSupport": true, "resolveSupport": {"properties": ["edit"]}},
    "rename": {"prepareSupport": false},
    "inlayHint": {"dynamicRegistration": false,
                  "resolveSupport": {"properties": ["tooltip", "textEdits", "label.tooltip", "label.location",
                                                    "label.command"]}}
  }
})";

// The scripted initialize reply carries a long serverInfo version. The test then checks the exact
// four messages of a session that opens no document: initialize, initialized, shutdown and exit.
TEST(Client, HandshakeAndCleanShutdown) {
  std::string version = "v";
  // Each pass adds one two-byte sequence, so the string is 1 + 40 × 2 = 81 bytes. A cut at exactly
  // 60 bytes would fall inside a pair, so the logged prefix must stop at 59.
  for (int i = 0; i < 40; ++i) version += "\xC3\xA9";  // 81 bytes
  FakeServer fake(Json{{"on", {{"initialize", Json::array({{{"reply", {{"capabilities", Json::object()},
                                                                        {"serverInfo", {{"name", "fake"}, {"version", version}}}}}}})}}}});
  // Counts OnExit calls. It is atomic because the client's callback increments it and the test
  // thread reads it.
  std::atomic<int> exits{0};
  Options o = fake.options();
  o.OnExit = [&] { ++exits; };
  auto c = Start(Context::background(), o);
  ASSERT_TRUE(c.ok()) << c.error();
  (*c)->Close();
  // A server that exits on `exit` ends by itself: it is not killed.
  ASSERT_TRUE((*c)->ExitStatus().has_value());
  // A signal of 0 means the process ended by itself. The kill test below expects a nonzero signal
  // instead.
  EXPECT_EQ((*c)->ExitStatus()->signal, 0);
  (*c)->Close();
  EXPECT_TRUE((*c)->Exited());
  // Destroying the client comes after both Close calls. Checking the count only then shows that
  // OnExit fired once in all, not once per Close or again on destruction.
  c->reset();
  EXPECT_EQ(exits.load(), 1);
  // The server's version is logged cut to 60 bytes, on a character boundary.
  auto logs = fake.logLines();
  // substr(0, 59) keeps the leading "v" and 29 whole pairs, 1 + 58 = 59 bytes. That is the last
  // character boundary at or below 60, followed by an ellipsis.
  EXPECT_NE(std::find(logs.begin(), logs.end(), "语言服务器：fake " + version.substr(0, 59) + "…"), logs.end());

  auto got = fake.received();
  // Exactly four messages. Anything extra the client sent in a plain session would fail here.
  ASSERT_EQ(got.size(), 4u);
  const Json& init = got[0];
  EXPECT_EQ(init["id"], 1);
  EXPECT_EQ(init["method"], "initialize");
  const Json& p = init["params"];
  std::vector<std::string> keys;
  // Keys are collected in iteration order. The expected list is not alphabetical, so this checks
  // the order in which the client wrote the members.
  for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"processId", "clientInfo", "rootUri", "rootPath", "workspaceFolders",
                                            "capabilities"}));
  // The client runs inside this test process, so processId must be this process's own id.
  EXPECT_EQ(p["processId"], platform::currentProcessId());
  // clientInfo is compared as a whole object, so any extra or missing field fails.
  EXPECT_EQ(p["clientInfo"], Json::parse(R"({"name":"Corvo","version":"26.0.0.9"})"));
  EXPECT_EQ(p["rootUri"], PathToURI(fake.root.string()));
  EXPECT_EQ(p["rootPath"], fake.root.string());
  ASSERT_EQ(p["workspaceFolders"].size(), 1u);
  EXPECT_EQ(p["workspaceFolders"][0]["uri"], PathToURI(fake.root.string()));
  // The single workspace folder is named after the root's last path component.
  EXPECT_EQ(p["workspaceFolders"][0]["name"], fake.root.filename().string());
  // Both sides are parsed into nlohmann::json values. Spacing and key order in kCapabilities do
  // not matter; only the content must match.
  EXPECT_EQ(nlohmann::json::parse(writeJson(p["capabilities"])), nlohmann::json::parse(kCapabilities));

  // These compare the exact serialised text. They check member order, that initialized carries an
  // empty object, and that shutdown and exit carry null params.
  EXPECT_EQ(writeJson(got[1]), R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
  EXPECT_EQ(writeJson(got[2]), R"({"jsonrpc":"2.0","id":2,"method":"shutdown","params":null})");
  EXPECT_EQ(writeJson(got[3]), R"({"jsonrpc":"2.0","method":"exit","params":null})");
}

TEST(Client, StartsInTheRootWithTheGivenEnvironmentAndOptions) {
  // The fake writes the value of CORVO_LSP_TEST and its working directory to stderr. The client
  // logs those lines prefixed with the program name.
  FakeServer fake(Json{{"start", Json::array({{{"stderrEnv", "CORVO_LSP_TEST"}}, {{"stderrCwd", true}}})}});
  Options o = fake.options();
  o.InitOptions = Json{{"storagePath", "/tmp/x"}};
  // Env entries are NAME=value strings that the server process receives.
  o.Env = {"CORVO_LSP_TEST=from options"};
  auto c = Start(Context::background(), o);
  ASSERT_TRUE(c.ok()) << c.error();
  (*c)->Close();
  // InitOptions reach the server unchanged as initializationOptions in the first message.
  EXPECT_EQ(fake.received()[0]["params"]["initializationOptions"], Json::parse(R"({"storagePath":"/tmp/x"})"));
  auto logs = fake.logLines();
  EXPECT_NE(std::find(logs.begin(), logs.end(), std::string(kFakeName) + ": env=from options"), logs.end());
  const std::string cwdPrefix = std::string(kFakeName) + ": cwd=";
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const std::string& l) {
    // rfind(prefix, 0) == 0 is a starts-with test. samePath is used rather than string equality,
    // so equivalent spellings of the root directory still match.
    return l.rfind(cwdPrefix, 0) == 0 && platform::samePath(l.substr(cwdPrefix.size()), fake.root.string());
  }));
}

TEST(Client, FailedInitializeCarriesTheServersLastWords) {
  // The server writes two lines and a whitespace-only line, then exits with code 3 before
  // answering. The blank line must be skipped, so the report quotes "fatal: boom".
  FakeServer fake(Json{{"start", Json::array({{{"stderr", "starting"}}, {{"stderr", "fatal: boom"}},
                                               {{"stderr", "   "}}, {{"exit", 3}}})}});
  auto c = Start(Context::background(), fake.options());
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error(), "初始化失败：lsp: 连接已关闭（fatal: boom）");
  // The server's words are added to the message, but kind() still reports the connection closing
  // that caused the failure.
  EXPECT_EQ(c.kind(), ErrorKind::Closed);  // the cause stays recognisable

  // A long last line is cut at 160 bytes without splitting a character.
  std::string wide;
  // Each pass adds one three-byte sequence, 210 bytes in all. 159 = 53 × 3 is the last boundary at
  // or below 160, so the quoted text is 159 bytes plus an ellipsis.
  for (int i = 0; i < 70; ++i) wide += "\xE9\x94\x99";  // 210 bytes of one CJK character
  FakeServer longer(Json{{"start", Json::array({{{"stderr", wide}}, {{"exit", 1}}})}});
  auto c2 = Start(Context::background(), longer.options());
  ASSERT_FALSE(c2.ok());
  EXPECT_EQ(c2.error(), "初始化失败：lsp: 连接已关闭（" + wide.substr(0, 159) + "…）");

  // Without any stderr output only the cause is given.
  FakeServer silent(Json{{"on", {{"initialize", Json::array({{{"replyError", {{"code", -32603}, {"message", "no"}}}}})}}}});
  // This server answers initialize with a JSON-RPC error and writes nothing to stderr. The message
  // therefore has the "lsp: code message" form with no quoted part.
  auto c3 = Start(Context::background(), silent.options());
  ASSERT_FALSE(c3.ok());
  EXPECT_EQ(c3.error(), "初始化失败：lsp: -32603 no");
}

TEST(Client, MissingServersAndUnstartableOnes) {
  Options o;
  o.Command = "corvo-no-such-language-server";
  auto c = Start(Context::background(), o);
  // A command found on no PATH entry gives ServerNotFound. failure().command keeps the name
  // exactly as it was asked for.
  EXPECT_EQ(c.kind(), ErrorKind::ServerNotFound);
  EXPECT_EQ(c.error(), "找不到语言服务器可执行文件：corvo-no-such-language-server");
  EXPECT_EQ(c.failure().command, "corvo-no-such-language-server");

  // A server in the working folder or under a relative PATH entry is never picked up.
  FakeServer fake(Json::object());
  // A copy of the fake is placed under a name that no absolute PATH entry can find. Only the
  // relative entries set below could reach it.
  std::filesystem::create_directories(fake.root / "bin");
  std::filesystem::copy_file(LSP_FAKE_SERVER, fake.root / "bin" / (std::string("corvo-fake-ls") + kExeSuffix));
  // getenv returns null when PATH is unset, so the saved value falls back to an empty string.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  auto oldCwd = std::filesystem::current_path();
  // Moving into the root makes "bin" resolve to the folder holding the copy, and "." to the root
  // itself.
  std::filesystem::current_path(fake.root);
  // PATH now begins with the relative entries "bin" and ".". The copy sits under the first of
  // them, yet the lookup must still fail.
  setPath(std::string("bin") + kListSep + "." + kListSep + oldPath);
  Options rel = fake.options();
  rel.Command = "corvo-fake-ls";
  auto r = Start(Context::background(), rel);
  EXPECT_EQ(r.kind(), ErrorKind::ServerNotFound);
  // The same folder given as an absolute entry is searched, so this start must succeed.
  setPath((fake.root / "bin").string() + kListSep + oldPath);
  auto abs = Start(Context::background(), rel);
  EXPECT_TRUE(abs.ok()) << abs.error();
  // Close only runs on success, so a failed expectation above never dereferences an error result.
  if (abs.ok()) (*abs)->Close();
  // PATH and the working directory are restored before the next section starts its own server.
  setPath(oldPath);
  std::filesystem::current_path(oldCwd);

  // A file that is not a program is reported with the system's words.
  std::ofstream(fake.root / "notes.txt") << "text";
  // owner_all includes execute permission. The file therefore passes the permission check and can
  // fail only when the system tries to run it.
  std::filesystem::permissions(fake.root / "notes.txt", std::filesystem::perms::owner_all);
  Options bad;
  bad.Command = (fake.root / "notes.txt").string();
  auto b = Start(Context::background(), bad);
  ASSERT_FALSE(b.ok());
#ifdef _WIN32
  // Windows takes only the extensions PATHEXT lists as programs: the file is no server at all.
  EXPECT_EQ(b.kind(), ErrorKind::ServerNotFound) << b.error();
#else
  // The message must begin with the launch-failure prefix naming the command. The system's own
  // explanation follows it.
  EXPECT_EQ(b.error().rfind("启动 " + bad.Command + " 失败：", 0), 0u) << b.error();
#endif
}

TEST(Client, ServerIgnoringExitIsKilledWhenTheExitWaitEnds) {
  // An empty action list makes the fake ignore exit. exitOnEof false keeps it running after its
  // input ends, so only a kill can stop it.
  FakeServer fake(Json{{"on", {{"exit", Json::array()}}}, {"exitOnEof", false}});
  Options o = fake.options();
  // ExitWait bounds how long Close waits for the process to end on its own before killing it.
  o.ExitWait = std::chrono::milliseconds(200);
  auto c = Start(Context::background(), o);
  ASSERT_TRUE(c.ok()) << c.error();
  (*c)->Close();
  EXPECT_TRUE((*c)->Exited());
  ASSERT_TRUE((*c)->ExitStatus().has_value());
  // A nonzero signal shows the process was killed rather than ending by itself.
  EXPECT_NE((*c)->ExitStatus()->signal, 0);
  auto logs = fake.logLines();
  EXPECT_NE(std::find(logs.begin(), logs.end(), std::string(kFakeName) + " 未按时退出，结束进程"), logs.end());
}

TEST(Client, UnansweredHoverGivesUpAtItsDeadlineAndTheLateReplyIsIgnored) {
  // The hover reply comes 1500 ms later, well past the 300 ms deadline, while completion answers
  // at once. The late hover reply therefore arrives while the completion request is pending.
  Json hoverLate = Json::array({{{"sleepMs", 1500}}, {{"reply", {{"contents", "late"}}}}});
  Json completion = Json::array({{{"reply", Json::array({{{"label", "Println"}}})}}});
  FakeServer fake(Json{{"on", {{"textDocument/hover", hoverLate}, {"textDocument/completion", completion}}}});
  auto c = Start(Context::background(), fake.options());
  ASSERT_TRUE(c.ok()) << c.error();
  auto t0 = Clock::now();
  auto h = (*c)->Hover(Context::withTimeout(std::chrono::milliseconds(300)), "file:///x.go", {0, 0});
  EXPECT_EQ(h.kind(), ErrorKind::DeadlineExceeded);
  // The hover call must not give up before its deadline.
  EXPECT_GE(secondsSince(t0), 0.3);
  // Completion succeeds with its own single item. This shows the late hover reply for id 2 is
  // dropped and not handed to the pending request with id 3.
  auto items = (*c)->Completion(Context::withTimeout(kRequestTimeout), "file:///x.go", {0, 0});
  ASSERT_TRUE(items.ok()) << items.error();
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ((*items)[0].Label, "Println");
  (*c)->Close();
  auto got = fake.received();
  ASSERT_GE(got.size(), 4u);
  // Initialize and initialized come first, so hover gets id 2. The hover request that timed out
  // still used up its id, so completion gets id 3.
  EXPECT_EQ(got[2]["method"], "textDocument/hover");
  EXPECT_EQ(got[2]["id"], 2);
  EXPECT_EQ(got[3]["method"], "textDocument/completion");
  EXPECT_EQ(got[3]["id"], 3);
}

TEST(Client, RequestsNotificationsAndServerRequests) {
  // The fake sends this notification when the document opens. Its data member must reach the
  // callback as raw JSON text.
  Json diag = {{"jsonrpc", "2.0"},
               {"method", "textDocument/publishDiagnostics"},
               {"params",
                {{"uri", "file:///w/a.go"},
                 {"version", 4},
                 {"diagnostics", Json::array({{{"range", {{"start", {{"line", 2}, {"character", 1}}},
                                                           {"end", {{"line", 2}, {"character", 4}}}}},
                                               {"severity", 1},
                                               {"source", "compiler"},
                                               {"message", "undefined: x"},
                                               {"data", {{"k", 1}}}}})}}}};
  Json show = {{"jsonrpc", "2.0"}, {"method", "window/showMessage"}, {"params", {{"type", 3}, {"message", "hello"}}}};
  // A request from the server with a string id. The client answers it from Options::Configuration.
  Json ask = {{"jsonrpc", "2.0"}, {"id", "s-1"}, {"method", "workspace/configuration"},
              {"params", {{"items", Json::array({{{"section", "gopls"}}})}}}};
  Json script = {
      {"on",
       {{"textDocument/didOpen", Json::array({{{"send", diag}}, {{"send", show}}, {{"send", ask}}})},
        {"textDocument/definition",
         Json::array({{{"reply", {{"targetUri", "file:///w/b.go"},
                                  {"targetRange", {{"start", {{"line", 1}, {"character", 0}}},
                                                   {"end", {{"line", 3}, {"character", 1}}}}}}}}})},
        {"textDocument/references", Json::array({{{"reply", nullptr}}})},
        {"textDocument/rename", Json::array({{{"replyError", {{"code", -32803}, {"message", "cannot rename"}}}}})},
        {"textDocument/formatting", Json::array({{{"reply", "not a list"}}})},
        // A reply carrying an invalid byte and a lone surrogate escape is repaired, not lost.
        {"textDocument/hover",
         Json::array({{{"sendBodyRaw", "{\"id\":{id},\"result\":{\"contents\":\"a\\xFF\\ud800\"}}"}}})},
        {"workspace/symbol", Json::array({{{"reply", Json::array({{{"name", "Main"}, {"kind", 12},
                                                                   {"location", {{"uri", "file:///w/a.go"}}}}})}}})}}}};
  FakeServer fake(script);
  // The diagnostics callback fulfils this promise. A second set_value would throw, and the script
  // sends exactly one publishDiagnostics.
  std::promise<std::tuple<std::string, int64_t, std::vector<Diagnostic>>> got;
  Options o = fake.options();
  // The configuration answer checked further down comes from these go defaults.
  o.Configuration = serverDefaultsFor("go")->configuration;  // answered as gopls is
  o.OnDiagnostics = [&](const std::string& uri, int64_t v, std::vector<Diagnostic> d) { got.set_value({uri, v, d}); };
  auto c = Start(Context::background(), o);
  ASSERT_TRUE(c.ok()) << c.error();
  Client& cl = **c;
  std::string text = "package main\n\nfunc main() { x\xFF }\n";  // an invalid byte reaches the server as U+FFFD
  ASSERT_TRUE(cl.DidOpen({"file:///w/a.go", "go", 4, text}).ok());
  // Blocks until the diagnostics callback has run and handed over its arguments.
  auto [uri, version, diags] = got.get_future().get();
  EXPECT_EQ(uri, "file:///w/a.go");
  EXPECT_EQ(version, 4);
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(diags[0].Message, "undefined: x");
  // Zero-based line and character values are copied straight from the notification's range.
  EXPECT_EQ(diags[0].Range, (Range{{2, 1}, {2, 4}}));
  // Data is kept as raw JSON text rather than being decoded.
  EXPECT_EQ(diags[0].Data, R"({"k":1})");

  // All requests below share one deadline, so together they must finish within kRequestTimeout.
  const auto ctx = Context::withTimeout(kRequestTimeout);
  auto def = cl.Definition(ctx, "file:///w/a.go", {2, 14});
  ASSERT_TRUE(def.ok()) << def.error();
  // The reply is a single object with targetUri and targetRange. The decoder turns it into a
  // one-element Location list.
  EXPECT_EQ(*def, (std::vector<Location>{{"file:///w/b.go", {{1, 0}, {3, 1}}}}));
  auto refs = cl.References(ctx, "file:///w/a.go", {2, 14}, Declaration::Include);
  ASSERT_TRUE(refs.ok());
  // A null references result decodes to an empty list, not an error.
  EXPECT_TRUE(refs->empty());
  auto ren = cl.Rename(ctx, "file:///w/a.go", {2, 14}, "y");
  // A JSON-RPC error reply is reported as "lsp: code message".
  EXPECT_EQ(ren.error(), "lsp: -32803 cannot rename");
  auto fmt = cl.Format(ctx, "file:///w/a.go", {4, false});
  // A string where a list of edits is expected is a Decode error, not an empty result.
  EXPECT_EQ(fmt.kind(), ErrorKind::Decode);
  auto hover = cl.Hover(ctx, "file:///w/a.go", {0, 0});
  ASSERT_TRUE(hover.ok()) << hover.error();
  ASSERT_TRUE(hover->has_value());
  // The invalid byte and the lone surrogate each become the three-byte replacement sequence,
  // giving two of them after "a".
  EXPECT_EQ(HoverText(**hover), "a\xEF\xBF\xBD\xEF\xBF\xBD");
  auto syms = cl.WorkspaceSymbols(ctx, "Ma");
  ASSERT_TRUE(syms.ok()) << syms.error();
  EXPECT_EQ((*syms)[0].Name, "Main");
  auto none = cl.Completion(ctx, "file:///w/a.go", {0, 0});  // null result: an empty list
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  // nullopt arguments are sent as null, which is checked below. The second call sends a
  // one-element arguments array.
  ASSERT_TRUE(cl.ExecuteCommand(ctx, "gopls.tidy", std::nullopt).ok());
  ASSERT_TRUE(cl.ExecuteCommand(ctx, "gopls.tidy", std::vector<RawJson>{R"({"URIs":["file:///w/go.mod"]})"}).ok());
  // The server's own request is answered on the client's answering thread, which a loaded machine
  // may run late: wait until the answer reached the server before closing.
  auto answered = [&] {
    // A reply to the server's request carries the id "s-1" and no method member.
    for (const auto& m : fake.received())
      if (m.contains("id") && m["id"] == "s-1" && !m.contains("method")) return true;
    return false;
  };
  // Polls at most 1000 times at 10 ms each, about 10 seconds, before closing anyway.
  for (int i = 0; i < 1000 && !answered(); ++i) std::this_thread::sleep_for(10ms);
  cl.Close();

  auto recv = fake.received();
  // Returns the first matching message, or null JSON when none matches. cmdNull therefore finds
  // the first executeCommand, the one sent with nullopt.
  auto find = [&](const std::function<bool(const Json&)>& pred) -> Json {
    for (const auto& m : recv) {
      if (pred(m)) return m;
    }
    return Json();
  };
  Json open = find([](const Json& m) { return m.value("method", "") == "textDocument/didOpen"; });
  EXPECT_EQ(open["params"]["textDocument"]["text"], "package main\n\nfunc main() { x\xEF\xBF\xBD }\n");
  Json answer = find([](const Json& m) { return m.contains("id") && m["id"] == "s-1"; });
  ASSERT_TRUE(answer.is_object()) << "the string-id request was not answered";
  // A value of true here comes from the go defaults passed as Configuration.
  EXPECT_EQ(answer["result"][0]["hints"]["assignVariableTypes"], true);
  Json refsReq = find([](const Json& m) { return m.value("method", "") == "textDocument/references"; });
  // Declaration::Include is sent as includeDeclaration true.
  EXPECT_EQ(refsReq["params"]["context"], Json::parse(R"({"includeDeclaration":true})"));
  Json cmdNull = find([](const Json& m) { return m.value("method", "") == "workspace/executeCommand"; });
  EXPECT_TRUE(cmdNull["params"]["arguments"].is_null());
  auto logs = fake.logLines();
  // window/showMessage is logged with the program name prefixed.
  EXPECT_NE(std::find(logs.begin(), logs.end(), std::string(kFakeName) + " 提示：hello"), logs.end())
      << "showMessage not logged";
}

TEST(Client, DiagnosticsNotifyAndCodeActionParams) {
  Json script = {{"on", {{"textDocument/codeAction", Json::array({{{"reply", Json::array()}}})}}}};
  FakeServer fake(script);
  auto c = Start(Context::background(), fake.options());
  ASSERT_TRUE(c.ok()) << c.error();
  Diagnostic d;
  d.Range = {{1, 0}, {1, 3}};
  d.Severity = 2;
  d.Message = "m";
  d.Data = R"({"fix":1})";
  auto ctx = Context::withTimeout(kRequestTimeout);
  // The diagnostic passed in must be sent back whole in the code action context, including its raw
  // data.
  ASSERT_TRUE((*c)->CodeActionsOnly(ctx, "file:///w/a.go", {1, 0}, {1, 3}, {d}, {}).ok());
  auto edits = (*c)->OrganizeImports(ctx, "file:///w/a.go");
  ASSERT_TRUE(edits.ok());
  EXPECT_TRUE(edits->empty());
  // Version 7 and one ranged change are sent as given, as the exact text checked below shows.
  ASSERT_TRUE((*c)->DidChange({"file:///w/a.go", 7}, {{Range{{0, 1}, {0, 2}}, "X"}}).ok());
  ASSERT_TRUE((*c)->DidSave("file:///w/a.go").ok());
  ASSERT_TRUE((*c)->DidClose("file:///w/a.go").ok());
  (*c)->Close();
  auto recv = fake.received();
  std::vector<Json> params;
  for (const auto& m : recv) {
    // Only textDocument/ methods are kept: two codeAction requests plus didChange, didSave and
    // didClose make five.
    if (m.contains("method") && m["method"].get<std::string>().rfind("textDocument/", 0) == 0) params.push_back(m["params"]);
  }
  ASSERT_EQ(params.size(), 5u);
  // An empty source is still written. Data is embedded as a JSON object, not as a quoted string.
  EXPECT_EQ(writeJson(params[0]["context"]),
            R"({"diagnostics":[{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":3}},)"
            R"("severity":2,"source":"","message":"m","data":{"fix":1}}]})");
  // OrganizeImports sends an empty range at 0:0, no diagnostics, and only source.organizeImports.
  EXPECT_EQ(writeJson(params[1]["range"]), R"({"start":{"line":0,"character":0},"end":{"line":0,"character":0}})");
  EXPECT_EQ(writeJson(params[1]["context"]), R"({"diagnostics":[],"only":["source.organizeImports"]})");
  EXPECT_EQ(writeJson(params[2]),
            R"({"textDocument":{"uri":"file:///w/a.go","version":7},"contentChanges":[{"range":{"start":{"line":0,)"
            R"("character":1},"end":{"line":0,"character":2}},"text":"X"}]})");
  // didSave carries no text, only the document identifier.
  EXPECT_EQ(writeJson(params[3]), R"({"textDocument":{"uri":"file:///w/a.go"}})");
  EXPECT_EQ(writeJson(params[4]), R"({"textDocument":{"uri":"file:///w/a.go"}})");
}

TEST(Client, BrokenServersNeitherBlockNorEndTheIde) {
  // 3 MiB on one stderr line: drained (the server would block on a full pipe otherwise) and cut.
  FakeServer chatty(Json{{"start", Json::array({{{"stderrLine", 3 << 20}}, {{"stderr", "ready"}}})}});
  // Startup gets a longer deadline, since the 3 MiB line is written before the handshake.
  auto c = Start(Context::withTimeout(20s), chatty.options());
  ASSERT_TRUE(c.ok()) << c.error();
  // This request succeeds, which shows the fake was not stuck behind the 3 MiB line.
  ASSERT_TRUE((*c)->Completion(Context::withTimeout(kRequestTimeout), "file:///a", {0, 0}).ok());
  (*c)->Close();
  size_t longest = 0;
  for (const auto& l : chatty.logLines()) longest = std::max(longest, l.size());
  // The longest logged line lies between 1 MiB and 1 MiB + 100 bytes. The line was cut near 1 MiB,
  // with room left for a prefix.
  EXPECT_GT(longest, size_t{1} << 20);
  EXPECT_LT(longest, (size_t{1} << 20) + 100);

  // A malformed frame ends the connection cleanly: the waiting request is released, the reason logged.
  FakeServer garbled(Json{{"on", {{"textDocument/hover", Json::array({{{"sendRaw", "Content-Length: -5\r\n\r\n"}}})}}}});
  auto g = Start(Context::background(), garbled.options());
  ASSERT_TRUE(g.ok()) << g.error();
  // The negative length ends the connection. The pending hover is released as Closed without
  // waiting for its deadline.
  EXPECT_EQ((*g)->Hover(Context::withTimeout(kRequestTimeout), "file:///a", {0, 0}).kind(), ErrorKind::Closed);
  (*g)->Close();
  auto glogs = garbled.logLines();
  // The rejected length appears quoted in the logged reason.
  EXPECT_NE(std::find(glogs.begin(), glogs.end(), "lsp: 非法的 Content-Length \"-5\""), glogs.end());

  // A server that dies right after the handshake: a large write hits a closed pipe (no SIGPIPE
  // ends the test), and requests fail as closed.
  std::atomic<bool> exited{false};
  FakeServer dying(Json{{"on", {{"initialized", Json::array({{{"exit", 0}}})}}}});
  Options o = dying.options();
  o.OnExit = [&] { exited = true; };
  auto d = Start(Context::background(), o);
  ASSERT_TRUE(d.ok()) << d.error();
  // Waits up to about 2 seconds, in 10 ms steps, for the server's exit to be noticed.
  for (int i = 0; i < 200 && !exited; ++i) std::this_thread::sleep_for(10ms);
  // Two 4 MiB writes go to a process that is gone. Their results are ignored; what matters is that
  // the test process survives them.
  std::string big(4 << 20, 'a');
  (void)(*d)->DidOpen({"file:///a", "go", 1, big});
  (void)(*d)->DidOpen({"file:///b", "go", 1, big});
  auto r = (*d)->Hover(Context::withTimeout(kRequestTimeout), "file:///a", {0, 0});
  // After the server has died, requests fail as Closed instead of hanging until their deadline.
  EXPECT_EQ(r.kind(), ErrorKind::Closed);
  EXPECT_TRUE(exited);
  (*d)->Close();
}

TEST(Client, CallbacksThatThrowAreLoggedAndTheClientGoesOn) {
  Json diag = {{"jsonrpc", "2.0"},
               {"method", "textDocument/publishDiagnostics"},
               {"params", {{"uri", "file:///w/a.go"}, {"version", 1}, {"diagnostics", Json::array()}}}};
  FakeServer fake(Json{{"on", {{"textDocument/didOpen", Json::array({{{"send", diag}}})},
                               {"textDocument/hover", Json::array({{{"reply", nullptr}}})}}}});
  std::atomic<int> calls{0};
  Options o = fake.options();
  // This callback counts its calls and then throws, so the count shows it was reached.
  o.OnDiagnostics = [&](const std::string&, int64_t, std::vector<Diagnostic>) {
    ++calls;
    throw std::runtime_error("diagnostics callback failed");
  };
  // OnExit throws during Close, yet Close must still return and the client must report the process
  // as exited.
  o.OnExit = [] { throw std::runtime_error("exit callback failed"); };
  auto c = Start(Context::background(), o);
  ASSERT_TRUE(c.ok()) << c.error();
  ASSERT_TRUE((*c)->DidOpen({"file:///w/a.go", "go", 1, "package a\n"}).ok());
  // The reader survived the throwing callback: a later request is still answered.
  EXPECT_TRUE((*c)->Hover(Context::withTimeout(kRequestTimeout), "file:///w/a.go", {0, 0}).ok());
  // The notification was delivered once. The exception caused no retry and no second delivery.
  EXPECT_EQ(calls.load(), 1);
  (*c)->Close();
  EXPECT_TRUE((*c)->Exited());
}

}  // namespace
}  // namespace lsp

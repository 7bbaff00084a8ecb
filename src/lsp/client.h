// The language-server client: starts one server process for one workspace root, performs the
// initialize handshake, offers typed requests and notifications, and shuts the server down. Start,
// the requests and Close block and run on background workers; the notifications only queue a
// message and may be sent from the user-interface thread. Callbacks (OnDiagnostics, OnExit, Logf)
// run on the client's own threads and must not drop the last reference to the Client. Used by the
// workbench's language-server lifecycle.
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lsp/conn.h"
#include "lsp/context.h"
#include "lsp/failure.h"
#include "lsp/records.h"
#include "platform/process.h"
#include "util/version.h"

namespace lsp {

// The name and version the client gives in `initialize`: the program's version, as the About
// window shows it.
inline constexpr const char* kClientName = "Corvo";
inline const char* clientVersion() { return util::productVersion(); }

inline constexpr std::chrono::seconds kInitializeTimeout{90};
inline constexpr std::chrono::seconds kShutdownTimeout{3};
inline constexpr std::chrono::seconds kExitWait{2};

struct Options {
  std::string Root;  // the workspace root folder
  LogFn Logf;        // default: no-op
  std::function<void(const std::string& uri, int64_t version, std::vector<Diagnostic> diagnostics)> OnDiagnostics;
  std::function<void()> OnExit;  // once, when the server process has ended
  std::string Command;           // executable name or path (server_defaults.h has the usual ones)
  std::vector<std::string> Args;
  std::vector<std::string> Env;  // extra "name=value" entries over the IDE's environment
  Conn::ConfigFn Configuration;  // answers workspace/configuration items; unset: null for each
  Json InitOptions;              // initializationOptions; sent only when a non-empty object
  std::string Name;              // for log lines; default the command's base name
  // Applies a server's workspace/applyEdit; unset: answered {"applied": false}.
  Conn::ApplyEditFn ApplyEdit;
  // How long Close waits for the server to end after `exit` before ending its process tree.
  std::chrono::milliseconds ExitWait = kExitWait;
};

enum class Declaration { Exclude, Include };

class Client {
 public:
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Root() const { return root_; }
  int Pid() const { return cmd_ ? cmd_->pid() : -1; }
  // The server process has ended.
  bool Exited() const;
  // How it ended, once it has.
  std::optional<platform::ExitStatus> ExitStatus() const;

  // The document notifications never wait: with the write queue full they fail with
  // ErrorKind::Busy and nothing is queued, so the caller keeps what it meant to send for later.
  Status DidOpen(const TextDocumentItem& doc);
  Status DidChange(const VersionedTextDocumentIdentifier& doc, const std::vector<ContentChange>& changes);
  Status DidClose(const std::string& uri);
  // `text` is sent only when not empty.
  Status DidSave(const std::string& uri, const std::string& text = {});

  Result<std::vector<CompletionItem>> Completion(const Context& ctx, const std::string& uri, Position pos);
  // Nothing when the server has no hover there.
  Result<std::optional<lsp::Hover>> Hover(const Context& ctx, const std::string& uri, Position pos);
  Result<std::vector<Location>> Definition(const Context& ctx, const std::string& uri, Position pos);
  Result<std::vector<Location>> References(const Context& ctx, const std::string& uri, Position pos, Declaration decl);
  Result<WorkspaceEdit> Rename(const Context& ctx, const std::string& uri, Position pos, const std::string& newName);
  Result<std::vector<CodeAction>> CodeActionsOnly(const Context& ctx, const std::string& uri, Position start,
                                                  Position end, const std::vector<Diagnostic>& diagnostics,
                                                  const std::vector<std::string>& kinds);
  Result<std::vector<TextEdit>> OrganizeImports(const Context& ctx, const std::string& uri);
  Result<std::vector<TextEdit>> Format(const Context& ctx, const std::string& uri, const FormattingOptions& opts);
  Result<std::vector<InlayHint>> InlayHints(const Context& ctx, const std::string& uri, Position start, Position end);
  Result<std::vector<lsp::DocumentSymbol>> DocumentSymbol(const Context& ctx, const std::string& uri);
  Result<std::vector<SymbolInformation>> WorkspaceSymbols(const Context& ctx, const std::string& query);
  // `arguments` null when there are none.
  Status ExecuteCommand(const Context& ctx, const std::string& command, const std::optional<std::vector<RawJson>>& arguments);

  // Ends the server: shutdown (3 s), exit, close the connection, wait 2 s for the process, then kill
  // its process tree. Always succeeds; safe to call more than once and from any worker.
  void Close();

 private:
  friend Result<std::shared_ptr<Client>> Start(const Context& ctx, Options opts);
  Client() = default;

  void onNotification(const std::string& method, const std::string& params);
  void stderrLoop(std::unique_ptr<ByteSource> err);
  void waitLoop();
  // Waits up to `timeout` for the standard-error stream to end; the last non-blank line it held.
  std::string lastErrorLine(std::chrono::milliseconds timeout);
  template <class T>
  Result<T> request(const Context& ctx, const std::string& method, const Json& params);

  std::unique_ptr<Conn> conn_;
  std::shared_ptr<platform::Process> cmd_;
  std::string root_;
  std::string name_;
  std::chrono::milliseconds exitWait_ = kExitWait;
  LogFn logf_;
  std::function<void(const std::string&, int64_t, std::vector<Diagnostic>)> onDiagnostics_;
  std::function<void()> onExit_;

  mutable std::mutex mu_;  // waitDone_, status_, lastErr_, stderrDone_
  std::condition_variable cv_;
  bool waitDone_ = false;
  std::optional<platform::ExitStatus> status_;
  bool stderrDone_ = false;
  std::string lastErr_;
  std::once_flag closeOnce_;
  std::thread stderrThread_, waitThread_;
};

// Starts the server and performs the handshake (see Client). Failures: ServerNotFound
// ("找不到语言服务器可执行文件：" + command), "启动 %s 失败：…", "初始化失败：…（last stderr line）".
Result<std::shared_ptr<Client>> Start(const Context& ctx, Options opts);

// The exact `initialize` parameters for a root, process id and initialization options.
Json initializeParams(const std::string& root, int processId, const Json& initOptions);
// The fixed client capabilities sent in `initialize`.
Json clientCapabilities();

}  // namespace lsp

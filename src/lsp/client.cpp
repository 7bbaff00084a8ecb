/*
 * Starts a language server as a child process and talks to it over its stdin and stdout through a
 * connection (conn_). Start spawns the process, wires the connection and two worker threads, then
 * runs the initialize handshake. One thread drains stderr into the log and keeps the last
 * non-blank line; the other waits for the process to exit. Both share mu_ and cv_ with Close and
 * lastErrorLine through stderrDone_ and waitDone_. Notifications and requests build their
 * parameters as JSON, send them through conn_ and decode the raw result into records.
 */
#include "lsp/client.h"
#include "util/guarded.h"

#include "lsp/process_streams.h"
#include "lsp/records_json.h"
#include "lsp/results.h"
#include "lsp/uri.h"
#include "util/format.h"
#include "util/utf8.h"

namespace lsp {

namespace {

using namespace std::chrono_literals;

// A stderr line is kept to at most 1 MiB (1 << 20 bytes); stderr is read in 64 KiB (64 << 10)
// chunks.
constexpr size_t kMaxStderrLine = 1 << 20;
constexpr size_t kStderrBuffer = 64 << 10;

// The first `max` bytes of `s`, never splitting a character, with "…" appended when cut.
std::string cut(std::string_view s, size_t max) {
  // A string within the limit comes back unchanged, with no ellipsis.
  if (s.size() <= max) return std::string(s);
  return std::string(util::utf8::truncate(s, max)) + "…";
}

// The default server name when Options.Name is empty: "/usr/bin/server" gives "server".
std::string baseName(std::string_view cmd) {
  while (cmd.size() > 1 && (cmd.back() == '/' || cmd.back() == '\\')) cmd.remove_suffix(1);
  size_t slash = cmd.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? cmd : cmd.substr(slash + 1));
}

// True for the empty string too, so an empty line never becomes lastErr_.
bool isBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos; }

// Only spaces, tabs, CR and LF are trimmed; an all-blank result becomes empty, which Hover treats
// as no hover.
std::string trimmed(const std::string& raw) {
  size_t b = raw.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = raw.find_last_not_of(" \t\r\n");
  return raw.substr(b, e - b + 1);
}

Json textDocument(const std::string& uri) { return toJson(TextDocumentIdentifier{uri}); }

Json positionParams(const std::string& uri, Position pos) {
  Json p = Json::object();
  p["textDocument"] = textDocument(uri);
  p["position"] = toJson(pos);
  return p;
}

// Reads a raw result into a record; an unreadable one is an error naming the method.
template <class T>
Status decodeInto(const std::string& method, const std::string& raw, T& out) {
  // An empty raw result is a success that leaves out as it was, so request() returns the
  // value-initialised T, such as an empty vector.
  if (raw.empty()) return {};
  std::string why;
  if (readText(raw, out, &why)) return {};
  return failure(ErrorKind::Decode, util::format("lsp: 无法解析 %s 的结果：%s", method, why));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start and the process workers

Result<std::shared_ptr<Client>> Start(const Context& ctx, Options opts) {
  platform::ignoreSigpipe();
  // An empty root stays empty rather than being normalised.
  std::string root = opts.Root.empty() ? std::string() : NormalizePath(opts.Root);
  if (opts.Name.empty()) opts.Name = baseName(opts.Command);
  // A no-op logger stands in when none is given, so later logf_ calls need no null check.
  LogFn logf = opts.Logf ? opts.Logf : [](const std::string&) {};

  // Only absolute PATH entries are searched; never the IDE's folder or the workspace.
  std::string exe = platform::findExecutable(opts.Command);
  if (exe.empty()) {
    Failure f = failure(ErrorKind::ServerNotFound, "找不到语言服务器可执行文件：" + opts.Command);
    f.command = opts.Command;
    return f;
  }

  platform::ProcessOptions po;
  po.argv.push_back(exe);
  po.argv.insert(po.argv.end(), opts.Args.begin(), opts.Args.end());
  po.cwd = root;
  po.env = opts.Env;
  po.in = po.out = po.err = platform::Stdio::Pipe;
  po.hideWindow = true;
  auto proc = platform::spawn(po);
  if (!proc) return failure(util::format("启动 %s 失败：%v", opts.Command, proc.error()));

  std::shared_ptr<Client> c(new Client());
  c->cmd_ = std::shared_ptr<platform::Process>(std::move(*proc));
  c->root_ = root;
  c->name_ = opts.Name;
  c->exitWait_ = opts.ExitWait;
  c->logf_ = logf;
  c->onDiagnostics_ = opts.OnDiagnostics;
  c->onExit_ = opts.OnExit;
  // The connection writes to the server's stdin and reads its stdout; stderr gets its own thread
  // below.
  c->conn_ = newConn(processInput(c->cmd_), processOutput(c->cmd_, ProcessStream::Out), logf);
  if (opts.Configuration) c->conn_->setOnConfig(opts.Configuration);
  if (opts.ApplyEdit) c->conn_->setOnApplyEdit(opts.ApplyEdit);
  // The callbacks and threads capture a raw pointer, so they hold no reference of their own to the
  // client; the destructor joins or detaches both threads.
  Client* self = c.get();
  c->conn_->setOnNotify([self](const std::string& m, const std::string& p) { self->onNotification(m, p); });
  c->stderrThread_ = std::thread([self, err = processOutput(c->cmd_, ProcessStream::Err)]() mutable {
    util::runGuarded("lsp: stderr 线程", [&] { self->stderrLoop(std::move(err)); });
  });
  c->waitThread_ = std::thread([self] { util::runGuarded("lsp: 退出等待线程", [self] { self->waitLoop(); }); });

  Json params = initializeParams(root, platform::currentProcessId(), opts.InitOptions);
  auto init = c->conn_->call(ctx.timeout(kInitializeTimeout), "initialize", params);
  if (!init) {
    // Closing first ends the server, so its stderr reaches end of input and lastErrorLine can stop
    // before its 2-second limit.
    c->Close();
    // The server's own last words usually say why; they may arrive just after its output ended.
    std::string last = c->lastErrorLine(2s);
    if (!last.empty()) {
      // The failure carries the error and up to 160 bytes of the server's last stderr line.
      return init.failure().wrapped(util::format("初始化失败：%v（%s）", init.error(), cut(last, 160)));
    }
    return init.failure().wrapped(util::format("初始化失败：%v", init.error()));
  }
  InitializeResult result;
  // The server info is only logged; a result that cannot be read, or has no server info, still
  // counts as a successful start.
  if (readText(*init, result) && result.ServerInfo) {
    logf(util::format("语言服务器：%s %s", result.ServerInfo->Name, cut(result.ServerInfo->Version, 60)));
  }
  // The handshake ends with initialized; if that cannot be sent, the client is closed and Start
  // fails.
  if (auto st = c->conn_->notify("initialized", Json::object()); !st) {
    c->Close();
    return st.failure();
  }
  return c;
}

// Close runs before the joins: it ends the server, so the stderr pipe closes and the process wait
// returns, which lets both joins finish.
Client::~Client() {
  Close();
  // A callback that dropped the last reference runs on one of these threads: it cannot join itself.
  for (std::thread* t : {&waitThread_, &stderrThread_}) {
    if (!t->joinable()) continue;
    if (t->get_id() == std::this_thread::get_id()) {
      t->detach();
    } else {
      t->join();
    }
  }
  // The connection is released only after the worker threads are joined or detached.
  conn_.reset();
}

bool Client::Exited() const {
  std::lock_guard l(mu_);
  return waitDone_;
}

std::optional<platform::ExitStatus> Client::ExitStatus() const {
  std::lock_guard l(mu_);
  return status_;
}

// Lines can span reads: the tail of a chunk without a newline stays in `line` until its newline
// arrives in a later read. Each finished line is logged with the server's name, minus a trailing
// CR.
void Client::stderrLoop(std::unique_ptr<ByteSource> err) {
  std::string buf(kStderrBuffer, '\0');
  std::string line;
  bool overlong = false;
  auto finish = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A 3 MiB line keeps 1 << 20 + 4 bytes while reading, then cut trims it to at most 1 << 20
    // bytes on a character boundary, with an ellipsis.
    if (overlong) line = cut(line, kMaxStderrLine);
    logf_(util::format("%s: %s", name_, line));
    if (!isBlank(line)) {
      std::lock_guard l(mu_);
      lastErr_ = line;
    }
    line.clear();
    overlong = false;
  };
  for (;;) {
    long n = err->read(buf.data(), buf.size());
    // A read of zero or below ends the loop; a last line without a newline is still flushed after
    // it.
    if (n <= 0) break;
    std::string_view chunk(buf.data(), static_cast<size_t>(n));
    while (!chunk.empty()) {
      size_t nl = chunk.find('\n');
      // With no newline, substr(0, npos) takes the whole remaining chunk.
      std::string_view piece = chunk.substr(0, nl);
      // A line longer than the limit keeps its start; the rest is read and dropped, never fatal.
      // A few bytes beyond the limit are kept so the cut can end on a whole character.
      const size_t keep = kMaxStderrLine + 4;
      if (line.size() < keep) line.append(piece.substr(0, keep - line.size()));
      if (line.size() > kMaxStderrLine) overlong = true;
      if (nl == std::string_view::npos) break;
      finish();
      chunk.remove_prefix(nl + 1);
    }
  }
  if (!line.empty()) finish();
  std::lock_guard l(mu_);
  // Wakes lastErrorLine and marks stderr as ended for Close's pipe check.
  stderrDone_ = true;
  cv_.notify_all();
}

void Client::waitLoop() {
  auto st = cmd_->wait(std::chrono::milliseconds(-1));
  // Only an unsuccessful exit is logged, naming the signal if there was one, else the exit code; a
  // failed wait logs nothing but still sets waitDone_.
  if (st && !st->ok()) {
    std::string why = st->signal ? util::format("signal: %d", st->signal) : util::format("exit status %d", st->code);
    logf_(util::format("%s 退出：%v", name_, why));
  }
  {
    // The status is stored together with waitDone_ under mu_, so Exited and ExitStatus always
    // agree.
    std::lock_guard l(mu_);
    waitDone_ = true;
    status_ = st;
    cv_.notify_all();
  }
  // The exit callback runs after the lock is released, so it can call Exited or ExitStatus without
  // deadlock.
  if (onExit_) util::runGuarded("lsp: 退出回调", [this] { onExit_(); });
}

// Waits up to `timeout` for stderr to end, returning earlier once stderrDone_ is set, then gives
// the last non-blank line, or empty if there was none.
std::string Client::lastErrorLine(std::chrono::milliseconds timeout) {
  std::unique_lock l(mu_);
  cv_.wait_for(l, timeout, [&] { return stderrDone_; });
  return lastErr_;
}

void Client::Close() {
  // call_once turns later calls into no-ops, such as the destructor's call after Start has already
  // closed a failed client.
  std::call_once(closeOnce_, [this] {
    // The LSP ending order: shutdown request, then exit notification, then the connection is
    // closed.
    if (conn_) {
      (void)conn_->call(Context::withTimeout(kShutdownTimeout), "shutdown", Json());
      // Not queued when the server stopped reading: it is ended below all the same.
      (void)conn_->notify("exit", Json(), Queueing::NoWait);
      conn_->close();
    }
    if (!cmd_) return;
    bool exited;
    {
      std::unique_lock l(mu_);
      // Waits up to exitWait_, taken from Options.ExitWait, for waitLoop to see the process end.
      exited = cv_.wait_for(l, exitWait_, [&] { return waitDone_; });
    }
    if (!exited) {
      logf_(util::format("%s 未按时退出，结束进程", name_));
      cmd_->killTree();
      // Close returns once the exit has been observed (Exited() is true).
      std::unique_lock l(mu_);
      cv_.wait_for(l, kExitWait, [&] { return waitDone_; });
      return;
    }
    // The server ended; children it left behind may still hold its pipes open. While they live,
    // its process group does too, so ending that group cannot reach anyone else.
    auto pipesEnded = [&] {
      std::lock_guard l(mu_);
      return stderrDone_ && conn_->outputEnded();
    };
    // Polls up to 100 times at 10 ms, about one second, for both stderr and stdout to end; if
    // either is still open, the process tree is ended.
    for (int i = 0; i < 100 && !pipesEnded(); ++i) std::this_thread::sleep_for(10ms);
    if (!pipesEnded()) cmd_->killTree();
  });
}

// Only showMessage and publishDiagnostics are handled; other notifications are ignored.
void Client::onNotification(const std::string& method, const std::string& params) {
  if (method == "window/showMessage") {
    auto j = parseJson(params);
    if (!j || !j->is_object()) return;
    Decoder d;
    int64_t type = 0;
    std::string message;
    // A field that is present but has the wrong type makes the decoder fail, and then nothing is
    // logged; absent fields are fine and leave the message empty.
    if (auto it = j->find("type"); it != j->end()) read(*it, type, d);
    if (auto it = j->find("message"); it != j->end()) read(*it, message, d);
    if (d.ok()) logf_(util::format("%s 提示：%s", name_, message));
    return;
  }
  if (method == "textDocument/publishDiagnostics") {
    PublishDiagnosticsParams p;
    // Params that cannot be read drop the notification; the diagnostics are moved into the
    // callback.
    if (!readText(params, p)) return;
    if (onDiagnostics_) onDiagnostics_(p.URI, p.Version, std::move(p.Diagnostics));
  }
}

// ---------------------------------------------------------------------------------------------
// Notifications

Status Client::DidOpen(const TextDocumentItem& doc) {
  Json p = Json::object();
  p["textDocument"] = toJson(doc);
  // Like exit in Close, document notifications use NoWait, so they are not queued when the server
  // has stopped reading.
  return conn_->notify("textDocument/didOpen", p, Queueing::NoWait);
}

Status Client::DidChange(const VersionedTextDocumentIdentifier& doc, const std::vector<ContentChange>& changes) {
  Json p = Json::object();
  p["textDocument"] = toJson(doc);
  Json list = Json::array();
  for (const auto& c : changes) list.push_back(toJson(c));
  p["contentChanges"] = list;
  return conn_->notify("textDocument/didChange", p, Queueing::NoWait);
}

Status Client::DidClose(const std::string& uri) {
  Json p = Json::object();
  p["textDocument"] = textDocument(uri);
  return conn_->notify("textDocument/didClose", p, Queueing::NoWait);
}

Status Client::DidSave(const std::string& uri, const std::string& text) {
  Json p = Json::object();
  p["textDocument"] = textDocument(uri);
  // The text is only sent when it is non-empty.
  if (!text.empty()) p["text"] = text;
  return conn_->notify("textDocument/didSave", p, Queueing::NoWait);
}

// ---------------------------------------------------------------------------------------------
// Requests

template <class T>
Result<T> Client::request(const Context& ctx, const std::string& method, const Json& params) {
  // The shared path for results that read straight into a record: a failed call and a failed
  // decode both become the Result's failure, and the decode failure names the method.
  auto raw = conn_->call(ctx, method, params);
  if (!raw) return raw.failure();
  T out{};
  if (auto st = decodeInto(method, *raw, out); !st) return st.failure();
  return out;
}

Result<std::vector<CompletionItem>> Client::Completion(const Context& ctx, const std::string& uri, Position pos) {
  auto raw = conn_->call(ctx, "textDocument/completion", positionParams(uri, pos));
  if (!raw) return raw.failure();
  // Completion, definition and document-symbol results go trimmed to their own decoders, since the
  // LSP allows several shapes for each.
  return decodeCompletion(trimmed(*raw));
}

Result<std::optional<lsp::Hover>> Client::Hover(const Context& ctx, const std::string& uri, Position pos) {
  auto raw = conn_->call(ctx, "textDocument/hover", positionParams(uri, pos));
  if (!raw) return raw.failure();
  std::string t = trimmed(*raw);
  // An empty or null hover result is a success with no hover, not an error.
  if (t.empty() || t == "null") return std::optional<lsp::Hover>();
  lsp::Hover h;
  if (auto st = decodeInto("textDocument/hover", t, h); !st) return st.failure();
  return std::optional<lsp::Hover>(std::move(h));
}

Result<std::vector<Location>> Client::Definition(const Context& ctx, const std::string& uri, Position pos) {
  auto raw = conn_->call(ctx, "textDocument/definition", positionParams(uri, pos));
  if (!raw) return raw.failure();
  return decodeLocations(trimmed(*raw));
}

Result<std::vector<Location>> Client::References(const Context& ctx, const std::string& uri, Position pos,
                                                 Declaration decl) {
  Json p = positionParams(uri, pos);
  Json context = Json::object();
  // Asks for the declaration itself only with Declaration::Include.
  context["includeDeclaration"] = decl == Declaration::Include;
  p["context"] = context;
  return request<std::vector<Location>>(ctx, "textDocument/references", p);
}

Result<WorkspaceEdit> Client::Rename(const Context& ctx, const std::string& uri, Position pos,
                                     const std::string& newName) {
  Json p = positionParams(uri, pos);
  p["newName"] = newName;
  return request<WorkspaceEdit>(ctx, "textDocument/rename", p);
}

Result<std::vector<CodeAction>> Client::CodeActionsOnly(const Context& ctx, const std::string& uri, Position start,
                                                        Position end, const std::vector<Diagnostic>& diagnostics,
                                                        const std::vector<std::string>& kinds) {
  Json p = Json::object();
  p["textDocument"] = textDocument(uri);
  p["range"] = toJson(Range{start, end});
  Json context = Json::object();
  Json diags = Json::array();
  for (const auto& d : diagnostics) diags.push_back(toJson(d));
  context["diagnostics"] = diags;
  // The `only` filter is sent only when kinds are given; without it, actions of every kind may
  // come back.
  if (!kinds.empty()) context["only"] = kinds;
  p["context"] = context;
  return request<std::vector<CodeAction>>(ctx, "textDocument/codeAction", p);
}

Result<std::vector<TextEdit>> Client::OrganizeImports(const Context& ctx, const std::string& uri) {
  // A whole-file request: an empty range at the default position, no diagnostics, filtered to
  // source.organizeImports; the returned actions are then turned into edits for uri.
  auto actions = CodeActionsOnly(ctx, uri, Position{}, Position{}, {}, {"source.organizeImports"});
  if (!actions) return actions.failure();
  return organizeImportsEdits(*actions, uri);
}

Result<std::vector<TextEdit>> Client::Format(const Context& ctx, const std::string& uri,
                                             const FormattingOptions& opts) {
  Json p = Json::object();
  p["textDocument"] = textDocument(uri);
  p["options"] = toJson(opts);
  return request<std::vector<TextEdit>>(ctx, "textDocument/formatting", p);
}

Result<std::vector<InlayHint>> Client::InlayHints(const Context& ctx, const std::string& uri, Position start,
                                                  Position end) {
  Json p = Json::object();
  p["textDocument"] = textDocument(uri);
  p["range"] = toJson(Range{start, end});
  return request<std::vector<InlayHint>>(ctx, "textDocument/inlayHint", p);
}

Result<std::vector<lsp::DocumentSymbol>> Client::DocumentSymbol(const Context& ctx, const std::string& uri) {
  Json p = Json::object();
  p["textDocument"] = textDocument(uri);
  auto raw = conn_->call(ctx, "textDocument/documentSymbol", p);
  if (!raw) return raw.failure();
  return decodeDocumentSymbols(trimmed(*raw));
}

Result<std::vector<SymbolInformation>> Client::WorkspaceSymbols(const Context& ctx, const std::string& query) {
  Json p = Json::object();
  p["query"] = query;
  return request<std::vector<SymbolInformation>>(ctx, "workspace/symbol", p);
}

Status Client::ExecuteCommand(const Context& ctx, const std::string& command,
                              const std::optional<std::vector<RawJson>>& arguments) {
  Json p = Json::object();
  p["command"] = command;
  if (arguments) {
    Json list = Json::array();
    for (const auto& a : *arguments) {
      // An argument that does not parse is sent as null in its place, so the others keep their
      // positions.
      auto v = parseJson(a);
      list.push_back(v ? *v : Json());
    }
    p["arguments"] = list;
  } else {
    // Absent arguments are sent as an explicit null rather than left out.
    p["arguments"] = nullptr;
  }
  auto raw = conn_->call(ctx, "workspace/executeCommand", p);
  if (!raw) return raw.failure();
  // The command's result is dropped; only a failed call counts.
  return {};
}

}  // namespace lsp

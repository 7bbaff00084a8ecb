// Starting, restarting and closing the language servers, and their status texts (see lang_servers.h).
#include <algorithm>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "app/colouring/colouring.h"
#include "app/docs/docs.h"
#include "app/lang_servers/lang_servers.h"
#include "app/lang_servers/ts_server_path.h"
#include "app/problems/problems.h"
#include "i18n/catalog.h"
#include "lsp/server_defaults.h"
#include "lsp/uri.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "ui/loop.h"
#include "util/log.h"

namespace app::lang_servers {

// Keeps the text before the first newline, drops trailing CR and spaces, then counts UTF-8
// characters by lead byte. An 85-character ASCII line becomes its first 80 plus "…". A line of
// exactly 80 is returned whole, because the loop ends before the check fires again.
std::string firstLineCut(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  // Cut at 80 characters, never inside one.
  size_t chars = 0, i = 0;
  while (i < line.size()) {
    if (chars == 80) return line.substr(0, i) + "…";
    unsigned char c = static_cast<unsigned char>(line[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  return line;
}

std::string downText(const std::string& server, const std::string& detail) {
  std::string head = i18n::Tf("status.lspDown", server);
  // The text opens with a full-width bracket in Chinese and an ASCII one in English.
  const bool fullWidth = head.size() >= 3 && head.compare(head.size() - 3, 3, "（") == 0;
  return head + detail + (fullWidth ? "）" : ")");
}

LangServers::LangServers(App& a, std::shared_ptr<Problems> problems, std::shared_ptr<colouring::Layers> layers)
    : start([](const lsp::Context& ctx, lsp::Options o) { return lsp::Start(ctx, std::move(o)); }),
      a_(a),
      problems_(std::move(problems)),
      layers_(std::move(layers)),
      docs_(a.docsState) {}

// ---------------------------------------------------------------------------------------------
// Lookups

const lsp::Language* LangServers::lspLang(const Doc& d) const {
  // A non-editable document has no language, and so no server.
  if (!editable(d.kind)) return nullptr;
  return lsp::LangFor(d.path);
}

// Only a registered client is returned, so this is null during a start or after a failed one.
std::shared_ptr<lsp::Client> LangServers::lspFor(const Doc& d) const {
  const lsp::Language* l = lspLang(d);
  if (!l) return nullptr;
  auto it = lsps_.find(l->ID);
  return it == lsps_.end() ? nullptr : it->second;
}

namespace {

lsp::CommandOverride overrideOf(const settings& s, const lsp::Language& lang) {
  if (!s.Languages) return {};
  auto it = s.Languages->find(lang.ID);
  if (it == s.Languages->end()) return {};
  return lsp::langCommand(lang, it->second.Command, it->second.Args);
}

}  // namespace

std::string LangServers::lspServerName(const lsp::Language& lang) const {
  // With an override set, the status shows the base name of its command instead of the table's
  // server name.
  lsp::CommandOverride o = overrideOf(a_.set, lang);
  return o.set ? lsp::cmdBaseName(o.command) : lsp::ServerName(lang);
}

std::string LangServers::lspStatus(const Doc* d) const {
  auto stateOf = [this](const std::string& id) -> std::string {
    auto it = runs_.find(id);
    return it == runs_.end() ? std::string() : it->second.state;
  };
  // With a document, only its language's state counts, even when that state is empty. Without one,
  // the workspace languages are tried in order and the first non-empty state is returned.
  if (d) {
    const lsp::Language* l = lspLang(*d);
    return l ? stateOf(l->ID) : std::string();
  }
  for (const lsp::Language* l : wsLangs_)
    if (std::string s = stateOf(l->ID); !s.empty()) return s;
  return {};
}

std::vector<std::shared_ptr<lsp::Client>> LangServers::lspAll() const {
  std::vector<std::shared_ptr<lsp::Client>> out;
  for (const auto& [id, c] : lsps_) out.push_back(c);  // the map is ordered by id
  return out;
}

bool hasGo(const App& a) {
  std::error_code ec;
  if (!a.root.empty() && std::filesystem::is_regular_file(std::filesystem::path(a.root) / "go.mod", ec)) return true;
  return std::any_of(a.docs.begin(), a.docs.end(), [](const auto& d) { return lsp::IsGoFile(d->path); });
}

bool LangServers::hasGo() const { return lang_servers::hasGo(a_); }

const RunStat* LangServers::run(const std::string& id) const {
  auto it = runs_.find(id);
  return it == runs_.end() ? nullptr : &it->second;
}

const DocSync* LangServers::syncOf(uint64_t doc) const {
  auto it = sync_.find(doc);
  return it == sync_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// Starting

void LangServers::ensureLSP(const lsp::Language* lang) {
  // Nothing starts without an open folder, and a language that already has a client is left alone.
  if (!lang || a_.root.empty() || lsps_.count(lang->ID)) return;
  if (!langEnabled(a_.set, lang->ID)) {
    runs_[lang->ID].state = lspServerName(*lang) + " · " + i18n::T("status.lspDisabled");
    return;
  }
  RunStat& st = runs_[lang->ID];
  // `starting` stops a second worker for the same language. Each attempt gets a new `gen`;
  // startOutcome and onLSPExit ignore anything carrying an older one.
  if (st.starting) return;
  st.starting = true;
  const int gen = ++st.gen;
  st.lastStart = now();
  st.state = i18n::Tf("status.lspStart", lspServerName(*lang));
  root_ = a_.root;

  const lsp::CommandOverride o = overrideOf(a_.set, *lang);
  // An override replaces the table's whole candidate list with its single command.
  std::vector<lsp::Server> candidates = o.set ? std::vector<lsp::Server>{{o.command, o.args}} : lang->Servers;
  std::weak_ptr<LangServers> self = weak_from_this();
  std::weak_ptr<DocsState> docs = a_.docsState;
  const std::string root = a_.root;
  runWorker("lsp start " + lang->ID, [self, docs, lang, root, gen, candidates = std::move(candidates), o] {
    auto me = self.lock();
    if (!me) return;
    auto r = std::make_shared<lsp::Result<std::shared_ptr<lsp::Client>>>(
        me->startServer(*lang, root, gen, candidates, o.set));
    // The strong reference is dropped before posting, so a pending post does not keep this object
    // alive. The result sits in a shared_ptr so the posted lambda stays copyable.
    me.reset();
    // The outcome goes back to the UI thread; when the window is gone by then, nobody closes the
    // client there, so the last reference (here) ends it.
    postToDocs(docs, [self, lang, root, gen, r](App&) {
      if (auto me = self.lock()) me->startOutcome(lang, root, gen, std::move(*r));
    });
  });
}

void LangServers::ensureWorkspaceLSP() {
  for (const lsp::Language* l : wsLangs_) ensureLSP(l);
}

lsp::Result<std::shared_ptr<lsp::Client>> LangServers::startServer(const lsp::Language& lang, const std::string& root,
                                                                   int gen, std::vector<lsp::Server> candidates,
                                                                   bool overridden) {
  // The context is made once, so a single deadline covers all candidates together.
  const lsp::Context ctx = lsp::Context::withTimeout(kStartDeadline);
  std::optional<lsp::Failure> notFound;
  std::weak_ptr<LangServers> self = weak_from_this();
  std::weak_ptr<DocsState> docs = docs_;
  for (const lsp::Server& cand : candidates) {
    lsp::Options o;
    o.Root = root;
    o.Command = cand.Command;
    o.Args = cand.Args;
    o.Name = cand.Command;
    o.Env = serverEnv;
    // An overridden command that cannot be launched is recorded as not found and is never tried.
    if (overridden && !lsp::launchableCommand(cand.Command)) {
      lsp::Failure f = lsp::failure(lsp::ErrorKind::ServerNotFound, "找不到语言服务器可执行文件：" + cand.Command);
      f.command = cand.Command;
      notFound = f;
      continue;
    }
    if (const lsp::ServerDefaults* def = lsp::serverDefaultsFor(lang.ID)) o.Configuration = def->configuration;
    if (lang.ID == "typescript") {
      // The server would prefer a workspace's own TypeScript, running code from the folder: it is
      // given the one installed beside it instead.
      if (std::string ts = tsServerBeside(platform::findExecutable(cand.Command)); !ts.empty()) {
        o.InitOptions = lsp::Json::object();
        o.InitOptions["tsserver"] = lsp::Json::object({{"path", ts}});
      }
    }
    const std::string id = lang.ID, cmd = cand.Command;
    o.Logf = [id, cmd](const std::string& line) { util::logf("lsp[%s/%s]: %s", id, cmd, line); };
    // The callbacks hold only weak references and post to the UI thread, where this object's state
    // lives. The exit carries this attempt's `gen`.
    o.OnDiagnostics = [self, docs](const std::string& uri, int64_t version, std::vector<lsp::Diagnostic> diags) {
      auto shared = std::make_shared<std::vector<lsp::Diagnostic>>(std::move(diags));
      postToDocs(docs, [self, uri, version, shared](App&) {
        if (auto me = self.lock()) me->applyDiagnostics(uri, version, std::move(*shared));
      });
    };
    o.OnExit = [self, docs, id, root, gen] {
      postToDocs(docs, [self, id, root, gen](App&) {
        if (auto me = self.lock()) me->onLSPExit(id, root, gen);
      });
    };
    // Success, or any failure other than a missing executable, ends the search. A missing
    // executable moves on to the next candidate and is remembered.
    auto r = start(ctx, std::move(o));
    if (r.ok()) return r;
    if (r.failure().kind != lsp::ErrorKind::ServerNotFound) return r;
    notFound = r.failure();
  }
  // The last not-found failure is returned. With no candidates at all, a failure naming the
  // language is built instead.
  if (notFound) return *notFound;
  lsp::Failure f = lsp::failure(lsp::ErrorKind::ServerNotFound, "找不到语言服务器可执行文件：" + lang.Name);
  f.command = lang.Name;
  return f;
}

void LangServers::startOutcome(const lsp::Language* lang, const std::string& root, int gen,
                               lsp::Result<std::shared_ptr<lsp::Client>> r) {
  RunStat& st = runs_[lang->ID];
  // An outcome for another folder or an older attempt is of no use: its client is closed.
  if (root != a_.root || gen != st.gen) {
    // `starting` is left untouched here, since it belongs to the newer attempt.
    if (r.ok()) closeOnWorker(*r);
    return;
  }
  st.starting = false;
  if (r.ok()) {
    // A different client still registered for the language is closed before it is replaced.
    if (auto old = lsps_[lang->ID]; old && old != *r) closeOnWorker(old);
    lsps_[lang->ID] = *r;
    st.state = i18n::Tf("status.lspReady", lspServerName(*lang));
    util::logf("lsp: %s 已就绪", lang->ID);
    // Every open document goes to lspOpen now that a client is registered.
    for (auto& d : a_.docs) lspOpen(*d);
    // A server that ended before its start was taken in has posted an exit that found nothing.
    if ((*r)->Exited()) onLSPExit(lang->ID, root, gen);
  } else if (r.failure().kind == lsp::ErrorKind::ServerNotFound) {
    // A missing override command gets its own text. Otherwise the language's install hint follows
    // the server name.
    if (overrideOf(a_.set, *lang).set) {
      st.state = i18n::Tf("status.lspMissingCmd", lspServerName(*lang));
    } else {
      st.state = lspServerName(*lang) + " " + i18n::T(lang->InstallKey);
    }
  } else {
    st.state = downText(lspServerName(*lang), firstLineCut(r.failure().message));
    util::logf("lsp: %s 启动失败：%s", lang->ID, r.failure().message);
  }
  ui::post({});
}

// ---------------------------------------------------------------------------------------------
// Exits and restarts

void LangServers::closeOnWorker(std::shared_ptr<lsp::Client> c) {
  if (!c) return;
  // Close runs on a worker, not on the UI thread, and the lambda's copy keeps the client alive
  // until it returns.
  runWorker("lsp close", [c] { c->Close(); });
}

void LangServers::unregisterAndClose(const std::string& id) {
  auto it = lsps_.find(id);
  if (it == lsps_.end()) return;
  auto c = it->second;
  // The client is erased first, so lspFor stops returning it at once.
  lsps_.erase(it);
  closeOnWorker(c);
}

void LangServers::resetDocsOf(const lsp::Language* lang) {
  for (auto& d : a_.docs) {
    const lsp::Language* l = lspLang(*d);
    // A null `lang` resets every document that has a language. Only the flags change; `prev`
    // stays.
    if (!l || (lang && l != lang)) continue;
    DocSync& s = sync_[d->id];
    s.opened = false;
    s.sent = 0;
  }
}

void LangServers::onLSPExit(const std::string& id, const std::string& root, int gen) {
  auto rit = runs_.find(id);
  // An exit counts only for the current folder, the current attempt and a client still registered.
  // A client already removed by a restart or a folder change is gone from lsps_, so its exit is
  // ignored.
  if (root != a_.root || rit == runs_.end() || rit->second.gen != gen || !lsps_.count(id)) return;
  lsps_.erase(id);
  RunStat& st = rit->second;
  const lsp::Language* lang = lsp::LangByID(id);
  if (!lang) return;
  // With a start at t, an exit at t+4s only sets the exit text, while an exit at t+60s restarts
  // the server. `now` is replaceable, so tests can set the times.
  if (now() - st.lastStart < kCrashWindow) {
    st.state = i18n::Tf("status.lspExit", lspServerName(*lang));
    util::logf("lsp: %s 启动后很快退出，不再自动重启", id);
  } else {
    st.state = i18n::Tf("status.lspRestart", lspServerName(*lang));
    util::logf("lsp: %s 意外退出，正在重启", id);
    // The language's documents count as not yet opened, ready for the new client.
    resetDocsOf(lang);
    ensureLSP(lang);
  }
  ui::post({});
}

void LangServers::restartLSP() {
  if (a_.root.empty()) return;
  for (const auto& [id, c] : lsps_) closeOnWorker(c);
  lsps_.clear();
  for (auto& [id, st] : runs_) {
    // Clearing `starting` lets ensureLSP begin a new attempt even while an old one runs. The
    // higher gen then has the older outcome closed.
    st.state.clear();
    st.starting = false;
  }
  resetDocsOf(nullptr);
  ensureWorkspaceLSP();
  // The active document's language is started too, since it need not be among the folder's
  // detected languages.
  if (Doc* d = activeDoc(a_)) ensureLSP(lspLang(*d));
  ui::post({});
}

void LangServers::restartLSPLang(const lsp::Language* lang) {
  if (!lang) return;
  unregisterAndClose(lang->ID);
  RunStat& st = runs_[lang->ID];
  st.state.clear();
  st.starting = false;
  resetDocsOf(lang);
  ensureLSP(lang);
  ui::post({});
}

void LangServers::workspaceWillChange() {
  for (const auto& [id, c] : lsps_) closeOnWorker(c);
  lsps_.clear();
  // The generation counters stay, so that a start still under way for the old folder is dropped.
  for (auto& [id, st] : runs_) {
    st.state.clear();
    st.starting = false;
  }
  wsLangs_.clear();
  // Sync state is dropped with the folder, so documents start afresh.
  sync_.clear();
}

void LangServers::workspaceChanged() {
  wsLangs_ = lsp::workspaceLangs(a_.root);
  ensureWorkspaceLSP();
}

void LangServers::closeAllAndWait() {
  std::vector<std::thread> closing;
  // One thread per client lets the closes run at the same time, and the joins make quitting wait
  // for all of them.
  for (const auto& [id, c] : lsps_) closing.emplace_back([c] { c->Close(); });
  lsps_.clear();
  for (std::thread& t : closing) t.join();
}

}  // namespace app::lang_servers

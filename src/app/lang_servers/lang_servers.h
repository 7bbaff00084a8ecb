// The language servers of the open workspace: at most one running client per language of the
// language table, started on a worker when a folder opens or a document of the language opens; the
// run state of each language (the status text); restarts after a crash; and the synchronisation of
// every open document with its server (didOpen, one ranged didChange per frame, didSave, didClose).
// Diagnostics posted by the servers are placed in the editors and the Problems store here too.
// UI thread only: workers (server start, client close) post their outcome back. Installed by
// lang_servers_install.cpp; the completion and hover hooks (completion.h) and the Problems page use it.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/lang_servers/settings_helpers.h"
#include "lsp/client.h"
#include "lsp/lang_table.h"
#include "lsp/positions.h"
#include "text/buffer.h"
#include "text/snapshot.h"

namespace app {

struct App;
struct Doc;
struct Services;
struct DocsState;
class Problems;
namespace colouring {
class Layers;
}

namespace lang_servers {

using Clock = std::chrono::steady_clock;
using StartFn = std::function<lsp::Result<std::shared_ptr<lsp::Client>>(const lsp::Context&, lsp::Options)>;

// A server that dies sooner than this after its start is not restarted on its own.
inline constexpr std::chrono::seconds kCrashWindow{10};
inline constexpr std::chrono::seconds kStartDeadline{100};

struct RunStat {
  std::string state;  // the status text; empty: nothing to show
  int gen = 0;        // start attempts so far
  Clock::time_point lastStart{};
  bool starting = false;
};

// What a document's server was last sent. `prev` is the buffer exactly as sent (its version is
// `sent`), so a later change goes out as the difference against it.
struct DocSync {
  bool opened = false;
  std::string uri;     // as opened at the server
  std::string langId;  // of the server it was opened at
  textbuf::Version sent = 0;
  textbuf::Snapshot prev;
};

class LangServers : public std::enable_shared_from_this<LangServers> {
 public:
  LangServers(App& a, std::shared_ptr<Problems> problems, std::shared_ptr<colouring::Layers> layers);

  // Replaceable for tests: how a server is started, and the clock of the crash rule.
  StartFn start;
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
  // The settings page's PATH lookups (dropped when the dialog opens).
  ProbeCache probe;
  // Extra "name=value" entries for every server's environment.
  std::vector<std::string> serverEnv;

  // ---- lookups ----
  const lsp::Language* lspLang(const Doc& d) const;
  std::shared_ptr<lsp::Client> lspFor(const Doc& d) const;
  std::string lspServerName(const lsp::Language& lang) const;
  // The status text of the document's language, or with no document the first of the workspace's.
  std::string lspStatus(const Doc* d) const;
  // Running clients ordered by language id.
  std::vector<std::shared_ptr<lsp::Client>> lspAll() const;
  // The root has a go.mod or a Go document is open.
  bool hasGo() const;
  const RunStat* run(const std::string& id) const;
  const DocSync* syncOf(uint64_t doc) const;

  // ---- lifecycle ----
  void ensureLSP(const lsp::Language* lang);
  void ensureWorkspaceLSP();
  void restartLSP();
  void restartLSPLang(const lsp::Language* lang);
  void onLSPExit(const std::string& id, const std::string& root, int gen);
  // The folder is about to change: every client is closed on workers and the run state forgotten.
  void workspaceWillChange();
  // The folder changed: its languages are detected and their servers started.
  void workspaceChanged();
  // Quitting: every client is closed, all at once, and waited for.
  void closeAllAndWait();

  // ---- documents ----
  void lspOpen(Doc& d);
  void lspSync(Doc& d);
  void didSave(Doc& d);
  void didClose(Doc& d);
  // The document's file was renamed: closed at the server under its old URI, opened under the new.
  void reopenMoved(Doc& d);

  // ---- diagnostics ----
  Doc* findDocByURI(const std::string& uri);
  void applyDiagnostics(const std::string& uri, int64_t version, std::vector<lsp::Diagnostic> diagnostics);

  App& app() { return a_; }
  // The editors' language layers; null once the window's capabilities are gone.
  std::shared_ptr<colouring::Layers> layers() const { return layers_.lock(); }
  Problems& problems() { return *problems_; }
  const std::shared_ptr<Problems>& problemStore() const { return problems_; }

 private:
  void startOutcome(const lsp::Language* lang, const std::string& root, int gen,
                    lsp::Result<std::shared_ptr<lsp::Client>> r);
  lsp::Result<std::shared_ptr<lsp::Client>> startServer(const lsp::Language& lang, const std::string& root, int gen,
                                                        std::vector<lsp::Server> candidates, bool overridden);
  void unregisterAndClose(const std::string& id);
  void resetDocsOf(const lsp::Language* lang);
  static void closeOnWorker(std::shared_ptr<lsp::Client> c);

  App& a_;
  std::shared_ptr<Problems> problems_;
  // Not owned: the layers belong to the colouring capability and go with it, before the editors. A
  // worker that outlives the window may drop the last reference to this object, and must not take
  // the layers (which reach into freed editors) with it.
  std::weak_ptr<colouring::Layers> layers_;
  std::weak_ptr<DocsState> docs_;  // read by the start worker
  std::map<std::string, std::shared_ptr<lsp::Client>> lsps_;
  std::map<std::string, RunStat> runs_;
  std::vector<const lsp::Language*> wsLangs_;
  std::map<uint64_t, DocSync> sync_;
  std::string root_;  // the root the running servers were started for
};

// The root has a go.mod or a Go document is open (the Problems page's Check, the run actions).
bool hasGo(const App& a);

// Installs the language servers: workspace and document events, the frame's sync, the status item,
// the editor hooks and the restart command. Returns the servers for the capabilities that use them.
std::shared_ptr<LangServers> install(Services& s, std::shared_ptr<Problems> problems,
                                     std::shared_ptr<colouring::Layers> layers);

// The window's language servers once installed; null before (tests, the settings page).
LangServers* find(App& a);

// The change from what the server holds (`prev`) to the buffer now, worked out on the window of the
// edits since then.
lsp::TextChange pendingChange(const textbuf::Snapshot& prev, const textbuf::Buffer& buf);

// The first line of an error, cut to 80 characters with "…" appended when longer.
std::string firstLineCut(const std::string& text);
// "%s unavailable (" + detail closed with the bracket of the same kind as the text's last one.
std::string downText(const std::string& server, const std::string& detail);

}  // namespace lang_servers
}  // namespace app

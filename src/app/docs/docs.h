// The open documents of a window: finding them by path, creating a document with its editor, loading
// a file into a new tab, opening from any thread, removing one, and the per-window state behind them
// (the file watcher, the save writer and its writes in flight). Documents announce themselves through
// the events (opened, will save, saved, closed). UI thread unless a
// function says otherwise; workers reach documents only through postToDocs / askDocs. Called by the
// command line, the view, the save and guard code, and later the tree, tabs and language features.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/docs/doc.h"
#include "app/docs/save_queue.h"
#include "platform/watch.h"
#include "ui/editor/editor_types.h"
#include "ui/loop.h"
#include "util/result.h"

namespace app {

// A document's writes in flight (see save.h), by document id.
struct SaveTrack {
  int writes = 0;
  uint64_t reloads = 0;           // reloads of the buffer since the first of them was queued
  bool changedMeanwhile = false;  // the watch saw the file change while it was being written
};

// Per-window state of the documents. Created by installDocs and owned by App::docsState; workers
// hold it only weakly (see postToDocs).
struct DocsState {
  App* app = nullptr;
  platform::FileWatcher watcher;
  // The writer of document files and what it has in flight; steps that wait until nothing is
  // (an exit or a workspace switch asked for while a save runs).
  std::unique_ptr<SaveQueue> saves = std::make_unique<SaveQueue>();
  std::map<uint64_t, SaveTrack> saving;
  std::vector<std::function<void(App&)>> afterSaves;
  uint64_t nextId = 1;
  // The modified mark last put in the window title (the view syncs the title when it changes).
  std::optional<bool> titleModified;
};

// Sets up App::docsState and plugs the documents in: their commands, the editor area's slot, the
// close and quit guards and their steps of settings, theme and workspace changes. Called once by New,
// before the capabilities.
void installDocs(Services& s);
DocsState& docsState(App& a);

// ---- Lookup ---------------------------------------------------------------------------------------

// The key under which two document paths are the same file: the long form of the path, cleaned, and
// lower-cased only where the file system ignores case (Windows). An empty path gives the key of ".".
std::string samePathKey(std::string_view path);
// The first open document, in tab order, whose path has the same key; null when none.
Doc* find(App& a, std::string_view path);
// The document with this id; null when it was closed.
Doc* findById(App& a, uint64_t id);
// The active document; null when none.
Doc* activeDoc(App& a);

// ---- Loading --------------------------------------------------------------------------------------

enum class OpenMode { Normal, ViewOnly };

// A new document for `path` holding `text`, with its editor set up from the applied settings and the
// theme and its key filter installed. Not listed in App::docs.
std::unique_ptr<Doc> newDoc(App& a, const std::string& path, std::string_view text);
// Opens `path` in a new tab (or activates the tab already showing it) and returns the document.
// Errors: the system's words, "<path> 是一个目录", "<path> 不是普通文件", or the unknown-encoding text.
util::Result<Doc*> loadDocMode(App& a, const std::string& path, OpenMode mode);
// From any thread: opens the path on the UI thread; a failure shows "打开失败" with its text.
void OpenFile(App& a, const std::string& path);
// The same in view-only mode, only when the window exists; a failure shows viewer.openFailed.
void OpenView(App& a, const std::string& path);

// ---- Removing -------------------------------------------------------------------------------------

// Drops the document whose path is exactly `path`: its watch stops, the server is told, the next
// active document is the last tab. Updates the title and saves the session.
void removeDoc(App& a, const std::string& path);
// Follows a rename of the document's file: the watch stops, the path and URI change (and the active
// path with them), the watch starts on the new path and docMoved tells the capabilities the old path.
void moveDoc(App& a, Doc& d, const std::string& newPath);
// Drops every document and stops every watch (switching workspace).
void resetDocs(App& a);

// ---- Workers --------------------------------------------------------------------------------------

// Starts a detached worker; an exception is logged at its boundary.
void runWorker(std::string name, std::function<void()> body);
// From a worker: runs fn on the UI thread while the window's documents still exist.
void postToDocs(const std::weak_ptr<DocsState>& docs, std::function<void(App&)> fn);
// From a worker: runs fn on the UI thread and waits for its result; nullopt when the loop is
// shutting down or the documents are gone.
template <class T>
std::optional<T> askDocs(const std::weak_ptr<DocsState>& docs, std::function<T(App&)> fn) {
  auto r = ui::postAndWait<std::optional<T>>(std::function<std::optional<T>()>([docs, fn]() -> std::optional<T> {
    auto s = docs.lock();
    if (!s || !s->app) return std::nullopt;
    return fn(*s->app);
  }));
  if (!r) return std::nullopt;
  return std::move(*r);
}

// An output-panel line: to the output event's subscribers, logged when there is none.
void appendOut(App& a, const std::string& line);

}  // namespace app

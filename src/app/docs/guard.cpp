// The unsaved guard of closing, quitting and switching workspaces (see guard.h).
#include "app/docs/guard.h"

#include "app/docs/docs.h"
#include "app/docs/save.h"
#include "i18n/catalog.h"
#include "ui/dialogs.h"
#include "ui/host.h"
#include "util/format.h"

namespace app {
namespace {

std::vector<std::string> unsavedPaths(App& a) {
  std::vector<std::string> out;
  // Paths are collected in tab order.
  for (auto& d : a.docs)
    if (d->unsaved()) out.push_back(d->path);
  return out;
}

// Runs `step` once no write is in flight (at once when none is): a document being written counts as
// unsaved until its write lands, so a guard asked right after Save decides on what the write left.
bool deferUntilWritten(App& a, std::function<void(App&)> step) {
  DocsState& s = docsState(a);
  // Returns false when nothing is in flight, so the caller goes on at once. Otherwise the step
  // waits in afterSaves.
  if (s.saving.empty()) return false;
  s.afterSaves.push_back(std::move(step));
  return true;
}

void writeAllThen(const std::weak_ptr<DocsState>& docs, const std::vector<std::string>& paths,
                  std::function<void(App&, bool)> then) {
  postToDocs(docs, [paths, then = std::move(then)](App& app) { saveDocs(app, paths, then); });
}

enum class Leave { CloseWindow, Quit };

void leave(App& app, Leave how) {
  // Set before closing, so the guard that closing triggers again returns Allow at once.
  app.allowExit = true;
  if (how == Leave::CloseWindow) {
    ui::closeWindow(app.win);
  } else {
    app.exitNow();
  }
}

ui::Decision guardLeave(App& a, Leave how) {
  if (a.allowExit) return ui::Decision::Allow;
  // While a dialog or deferred step is pending, further close and quit requests are refused.
  if (a.exitPending) return ui::Decision::Refuse;
  const bool deferred = deferUntilWritten(a, [how](App& app) {
    // The deferred step clears the pending flag and runs the guard again, since the writes may
    // have changed which documents are unsaved.
    app.exitPending = false;
    if (guardLeave(app, how) == ui::Decision::Allow) leave(app, how);
  });
  if (deferred) {
    a.exitPending = true;
    return ui::Decision::Refuse;
  }
  std::vector<std::string> paths = unsavedPaths(a);
  if (paths.empty()) return ui::Decision::Allow;
  a.exitPending = true;
  std::weak_ptr<DocsState> w = a.docsState;
  // The dialog runs on a worker and the close is refused for now. The leave happens later, only if
  // the user saves or discards.
  runWorker("exitAfterConfirm",
            [w, paths = std::move(paths), how] { exitAfterConfirm(w, paths, [how](App& app) { leave(app, how); }); });
  return ui::Decision::Refuse;
}

}  // namespace

int askUnsaved(const std::vector<std::string>& paths, const std::string& hint) {
  ui::MessageOptions o;
  o.type = ui::MessageType::Warning;
  o.title = i18n::T("unsaved.title");
  o.message = unsavedMessage(paths);
  o.detail = hint;
  o.buttons = {i18n::T(paths.size() == 1 ? "dialog.save" : "unsaved.saveAll"), i18n::T("unsaved.discard"),
               i18n::T("palette.cancel")};
  o.defaultButton = 0;
  o.cancelButton = 2;
  const int answer = ui::showMessage(std::move(o));
  // Any other answer, such as the dialog being dismissed, counts as cancel (2).
  return answer == 0 || answer == 1 ? answer : 2;
}

void saveDocs(App& a, const std::vector<std::string>& paths, std::function<void(App&, bool)> done) {
  for (size_t i = 0; i < paths.size(); ++i) {
    // Documents already closed or already saved are skipped. The first unsaved one is written, and
    // the rest continue from its callback, so only one write is in flight per chain.
    Doc* d = find(a, paths[i]);
    if (!d || !d->unsaved()) continue;
    const std::string path = d->path;
    std::vector<std::string> rest(paths.begin() + static_cast<std::ptrdiff_t>(i) + 1, paths.end());
    auto failed = [path, done](App& app, const std::string& error) {
      alert(i18n::T("save.failed"), util::format("%s\n%s", path, error));
      // `done` runs exactly once: with false at the first failure, or with true after every path
      // is handled.
      done(app, false);
    };
    auto st = writeDocFile(a, *d, [rest, done, failed](App& app, const util::Status& st) {
      if (!st) {
        failed(app, st.error());
        return;
      }
      saveDocs(app, rest, done);
    });
    // A write that fails before it is queued is reported the same way as one that fails later.
    if (!st) failed(a, st.error());
    return;
  }
  a.syncTitle();
  done(a, true);
}

void exitAfterConfirm(const std::weak_ptr<DocsState>& docs, const std::vector<std::string>& paths,
                      std::function<void(App&)> proceed) {
  const int answer = askUnsaved(paths, i18n::T("unsaved.exitHint"));
  // The pending flag is cleared on save failure and on cancel too, so later close requests are
  // asked again.
  auto finish = [proceed](App& app, bool go) {
    app.exitPending = false;
    if (go) proceed(app);
  };
  if (answer == 0) {
    writeAllThen(docs, paths, finish);
    return;
  }
  // Discard (1) proceeds and cancel (2) does not; both are settled on the UI thread.
  postToDocs(docs, [finish, go = answer == 1](App& app) { finish(app, go); });
}

ui::Decision guardClose(App& a) { return guardLeave(a, Leave::CloseWindow); }
ui::Decision guardQuit(App& a) { return guardLeave(a, Leave::Quit); }

void switchRoot(App& a, const std::string& path) {
  // A switch requested while writes run repeats itself once they land.
  if (deferUntilWritten(a, [path](App& app) { switchRoot(app, path); })) return;
  std::vector<std::string> paths = unsavedPaths(a);
  if (paths.empty()) {
    a.setRoot(path);
    return;
  }
  std::weak_ptr<DocsState> w = a.docsState;
  runWorker("switchRoot", [w, paths = std::move(paths), path] {
    const int answer = askUnsaved(paths, i18n::T("unsaved.switchHint"));
    auto go = [path](App& app, bool ok) {
      if (ok) app.setRoot(path);
    };
    if (answer == 0) {
      writeAllThen(w, paths, go);
    } else if (answer == 1) {
      postToDocs(w, [go](App& app) { go(app, true); });
    }
  });
}

}  // namespace app

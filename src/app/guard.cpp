// The unsaved guard of closing, quitting and switching workspaces (see guard.h).
#include "app/guard.h"

#include "app/docs.h"
#include "app/save.h"
#include "i18n/catalog.h"
#include "ui/dialogs.h"
#include "ui/host.h"
#include "util/format.h"

namespace app {
namespace {

// Paths of the modified documents in the order of a.docs, read on the UI thread so the worker gets
// a copy rather than the documents.
std::vector<std::string> modifiedPaths(App& a) {
  std::vector<std::string> out;
  for (auto& d : a.docs)
    if (d->modified()) out.push_back(d->path);
  return out;
}

enum class Leave { CloseWindow, Quit };

ui::Decision guardLeave(App& a, Leave how) {
  // allowExit is set only by the confirmed step below, so the close or quit that step triggers
  // passes here instead of asking again.
  if (a.allowExit) return ui::Decision::Allow;
  // A second request while the question is open is refused without a second dialog;
  // exitAfterConfirm clears the flag.
  if (a.exitPending) return ui::Decision::Refuse;
  std::vector<std::string> paths = modifiedPaths(a);
  if (paths.empty()) return ui::Decision::Allow;
  a.exitPending = true;
  // The worker holds only a weak pointer, so the question does not keep a closed window's
  // documents alive.
  std::weak_ptr<DocsState> w = a.docsState;
  runWorker("exitAfterConfirm", [w, paths = std::move(paths), how] {
    exitAfterConfirm(w, paths, [how](App& app) {
      app.allowExit = true;
      if (how == Leave::CloseWindow) {
        ui::closeWindow(app.win);
      } else {
        app.exitNow();
      }
    });
  });
  // Refused now in every case that asks; a confirmed answer closes or quits later through proceed.
  return ui::Decision::Refuse;
}

}  // namespace

int askUnsaved(size_t count, const std::string& hint) {
  ui::MessageOptions o;
  o.type = ui::MessageType::Warning;
  o.title = i18n::T("unsaved.title");
  o.message = i18n::Tf("unsaved.msg", count);
  o.detail = hint;
  o.buttons = {i18n::T("unsaved.saveAll"), i18n::T("unsaved.discard"), i18n::T("palette.cancel")};
  o.defaultButton = 0;
  o.cancelButton = 2;
  const int answer = ui::showMessage(std::move(o));
  // Any other return, such as a dismissed dialog, counts as cancel.
  return answer == 0 || answer == 1 ? answer : 2;
}

bool saveDocs(App& a, const std::vector<std::string>& paths) {
  for (const auto& p : paths) {
    // Looked up again by path: a document closed or saved while the question was open is skipped.
    Doc* d = find(a, p);
    if (!d || !d->modified()) continue;
    if (auto st = writeDocFile(a, *d); !st) {
      alert("保存失败", util::format("%s\n%s", d->path, st.error()));
      return false;
    }
  }
  std::weak_ptr<DocsState> w = a.docsState;
  // The title is refreshed after the saves, on the UI thread.
  postToDocs(w, [](App& app) { app.syncTitle(); });
  return true;
}

void exitAfterConfirm(const std::weak_ptr<DocsState>& docs, const std::vector<std::string>& paths,
                      std::function<void(App&)> proceed) {
  const int answer = askUnsaved(paths.size(), i18n::T("unsaved.exitHint"));
  bool go = answer == 1;
  // Saving runs on the UI thread; no answer from it (value_or) or a failed save keeps the window
  // open, as does cancel (2).
  if (answer == 0) go = askDocs<bool>(docs, [paths](App& app) { return saveDocs(app, paths); }).value_or(false);
  postToDocs(docs, [go, proceed = std::move(proceed)](App& app) {
    // Cleared whatever the answer, so a later close or quit asks again.
    app.exitPending = false;
    if (go) proceed(app);
  });
}

ui::Decision guardClose(App& a) { return guardLeave(a, Leave::CloseWindow); }
ui::Decision guardQuit(App& a) { return guardLeave(a, Leave::Quit); }

void switchRoot(App& a, const std::string& path) {
  std::vector<std::string> paths = modifiedPaths(a);
  if (paths.empty()) {
    a.setRoot(path);
    return;
  }
  std::weak_ptr<DocsState> w = a.docsState;
  runWorker("switchRoot", [w, paths = std::move(paths), path] {
    const int answer = askUnsaved(paths.size(), i18n::T("unsaved.switchHint"));
    bool go = answer == 1;
    // Same answers as leaving: only "do not save", or saves that all succeed, switch; cancel keeps
    // the current workspace.
    if (answer == 0) go = askDocs<bool>(w, [paths](App& app) { return saveDocs(app, paths); }).value_or(false);
    if (go) postToDocs(w, [path](App& app) { app.setRoot(path); });
  });
}

}  // namespace app

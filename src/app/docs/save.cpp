// Saving and closing documents (see save.h).
#include "app/docs/save.h"

#include "app/docs/disk_change.h"
#include "app/docs/doc_write.h"
#include "app/docs/docs.h"
#include "app/docs/save_queue.h"
#include "i18n/catalog.h"
#include "platform/doc_file.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "util/log.h"

namespace app {
namespace {

void postTitle(App& a) {
  std::weak_ptr<DocsState> w = a.docsState;
  postToDocs(w, [](App& app) { app.syncTitle(); });
}

// What the worker brings back from one write.
struct Written {
  util::Status status;
  std::optional<platform::FileStat> stat;  // the file right after the write
};

// The write's outcome on the UI thread: the written text marked saved and the watch restamped (unless
// the document was reloaded meanwhile, so the text written is no longer the buffer's), then any
// outside change seen during the write is looked at, and steps waiting for the writes to end run.
void finishWrite(App& app, uint64_t id, textbuf::SavePoint point, uint64_t reloads, const Written& w) {
  DocsState& s = docsState(app);
  bool sameText = true, recheck = false;
  if (auto it = s.saving.find(id); it != s.saving.end()) {
    sameText = it->second.reloads == reloads;
    if (--it->second.writes <= 0) {
      recheck = it->second.changedMeanwhile;
      s.saving.erase(it);
    }
  }
  Doc* d = findById(app, id);
  if (d && d->st && w.status && sameText) {
    d->st->buffer().markSaved(point);
    if (d->watch && w.stat) {
      d->watch->at = w.stat->mtimeNs;
      d->watch->size = w.stat->size;
      d->watch->stamped = true;
      d->watch->gone = false;
    }
  }
  if (d && recheck) onDiskChange(app, *d);
  if (s.saving.empty() && !s.afterSaves.empty()) {
    auto steps = std::move(s.afterSaves);
    s.afterSaves.clear();
    for (auto& step : steps) step(app);
  }
  ui::post({});
}

// The saved event (history snapshot, the server's did-save, repository state) and the title after a
// successful write.
void afterSave(App& app, uint64_t id) {
  if (Doc* d = findById(app, id)) app.services.events.docSaved.emit(*d);
  postTitle(app);
}

// Closes the tab once its write succeeded, unless it was edited again while the write ran.
void closeIfSaved(App& app, const std::string& path) {
  Doc* d = find(app, path);
  if (d && !d->unsaved()) removeDoc(app, d->path);
}

}  // namespace

std::string unsavedMessage(const std::vector<std::string>& paths) {
  if (paths.size() == 1) return i18n::Tf("unsaved.one", platform::baseName(paths[0]));
  return i18n::Tf("unsaved.msg", paths.size());
}

void Save(App& a) {
  if (Doc* d = activeDoc(a)) saveDoc(a, *d);
}

void SaveAll(App& a) {
  // A copy: the pipeline of one document must not invalidate the walk.
  std::vector<std::shared_ptr<Doc>> docs = a.docs;
  for (auto& d : docs)
    if (d->unsaved()) saveDoc(a, *d);
}

void saveDoc(App& a, Doc& d) {
  // A will-save participant (formatting, organising imports) may take the save over.
  if (a.services.events.docWillSave.offer(d)) return;
  writeDoc(a, d);
}

void writeDoc(App& a, Doc& d, WriteDone done) {
  const uint64_t id = d.id;
  auto st = writeDocFile(a, d, [id, done](App& app, const util::Status& st) {
    if (st) {
      afterSave(app, id);
    } else {
      alert(i18n::T("save.failed"), st.error());
    }
    if (done) done(app, st);
  });
  if (!st) {
    alert(i18n::T("save.failed"), st.error());
    if (done) done(a, st);
  }
}

util::Status writeDocFile(App& a, Doc& d, WriteDone done) {
  if (d.readOnly()) return util::fail(i18n::T("save.readonly"));
  if (!d.buf() || !editable(d.kind)) return util::fail(i18n::T("save.binary"));
  DocsState& s = docsState(a);
  SaveTrack& track = s.saving[d.id];
  ++track.writes;
  const uint64_t reloads = track.reloads;
  const textbuf::SavePoint point = d.st->buffer().savePoint();
  DocText text = docText(d.buf()->snapshot(), d.enc);
  std::weak_ptr<DocsState> w = a.docsState;
  s.saves->push([w, id = d.id, path = d.path, text = std::move(text), point, reloads, done = std::move(done)] {
    Written out{writeDocFile(path, text), std::nullopt};
    if (out.status) {
      if (auto st = platform::statFile(path)) out.stat = *st;
    }
    postToDocs(w, [id, point, reloads, out, done](App& app) {
      finishWrite(app, id, point, reloads, out);
      if (done) done(app, out.status);
    });
  });
  return {};
}

// ---- Closing ----------------------------------------------------------------------------------------

void CloseDoc(App& a, const std::string& path) {
  std::weak_ptr<DocsState> w = a.docsState;
  runWorker("CloseDoc", [w, path] {
    // The document's own path and whether it has anything unsaved, read on the UI thread.
    struct Found {
      std::string path;
      bool unsaved = false;
    };
    auto found = askDocs<std::optional<Found>>(w, [path](App& app) -> std::optional<Found> {
      Doc* d = find(app, path);
      if (!d) return std::nullopt;
      return Found{d->path, d->unsaved()};
    });
    if (!found || !*found) return;
    const std::string docPath = (*found)->path;
    if (!(*found)->unsaved) {
      postToDocs(w, [docPath](App& app) { removeDoc(app, docPath); });
      return;
    }
    ui::MessageOptions o;
    o.type = ui::MessageType::Warning;
    o.title = i18n::T("unsaved.closeTitle");
    o.message = unsavedMessage({docPath});
    o.buttons = {i18n::T("dialog.save"), i18n::T("unsaved.discard"), i18n::T("dialog.cancel")};
    o.defaultButton = 0;
    o.cancelButton = 2;
    const int answer = ui::showMessage(std::move(o));
    if (answer == 1) postToDocs(w, [docPath](App& app) { removeDoc(app, docPath); });
    if (answer != 0) return;
    postToDocs(w, [docPath](App& app) {
      Doc* d = find(app, docPath);
      if (!d) return;
      auto st = writeDocFile(app, *d, [docPath](App& app, const util::Status& st) {
        if (!st) {
          alert(i18n::T("save.failed"), st.error());
          return;
        }
        app.syncTitle();
        closeIfSaved(app, docPath);
      });
      if (!st) alert(i18n::T("save.failed"), st.error());
    });
  });
}

void closeDocs(App& a, const std::vector<std::string>& paths) {
  std::vector<std::string> unsaved;
  for (const auto& p : paths)
    if (Doc* d = find(a, p); d && d->unsaved()) unsaved.push_back(d->path);
  std::weak_ptr<DocsState> w = a.docsState;
  if (unsaved.empty()) {
    for (const auto& p : paths) postToDocs(w, [p](App& app) { removeDoc(app, p); });
    return;
  }
  ui::MessageOptions o;
  o.type = ui::MessageType::Warning;
  o.title = i18n::T("unsaved.title");
  o.message = paths.size() == 1 ? unsavedMessage(unsaved) : i18n::Tf("unsaved.closeMsg", paths.size(), unsaved.size());
  o.buttons = {i18n::T(unsaved.size() == 1 ? "dialog.save" : "unsaved.saveAll"), i18n::T("unsaved.discard"),
               i18n::T("palette.cancel")};
  o.defaultButton = 0;
  o.cancelButton = 2;
  runWorker("closeDocs", [w, paths, unsaved, o = std::move(o)]() mutable {
    const int answer = ui::showMessage(std::move(o));
    if (answer != 0 && answer != 1) return;
    postToDocs(w, [paths, unsaved, saveAll = answer == 0](App& app) {
      auto isUnsaved = [&](const std::string& p) {
        for (const auto& u : unsaved)
          if (samePathKey(u) == samePathKey(p)) return true;
        return false;
      };
      for (const auto& p : paths) {
        Doc* d = find(app, p);
        if (!d) continue;
        if (!saveAll || !isUnsaved(p)) {
          removeDoc(app, d->path);
          continue;
        }
        // Closed once written; a document whose write fails stays open (writeDoc shows why).
        const std::string path = d->path;
        writeDoc(app, *d, [path](App& app, const util::Status& st) {
          if (st) closeIfSaved(app, path);
        });
      }
    });
  });
}

}  // namespace app

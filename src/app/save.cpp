// Saving and closing documents (see save.h).
#include "app/save.h"

#include "app/disk_change.h"
#include "app/doc_write.h"
#include "app/docs.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "util/log.h"

namespace app {
namespace {

constexpr const char* kSaveFailed = "保存失败";

// Posted through a weak handle to the docs state rather than calling syncTitle directly.
void postTitle(App& a) {
  std::weak_ptr<DocsState> w = a.docsState;
  postToDocs(w, [](App& app) { app.syncTitle(); });
}

// Any line ending other than CRLF is saved as LF.
LineEnding eolOf(const textbuf::Buffer& b) {
  return b.lineEnding() == textbuf::LineEnding::CRLF ? LineEnding::CRLF : LineEnding::LF;
}

}  // namespace

void Save(App& a) {
  if (Doc* d = activeDoc(a)) saveDoc(a, *d);
}

void SaveAll(App& a) {
  // A copy: the pipeline of one document must not invalidate the walk.
  std::vector<std::shared_ptr<Doc>> docs = a.docs;
  // Only modified documents are saved.
  for (auto& d : docs)
    if (d->modified()) saveDoc(a, *d);
}

void saveDoc(App& a, Doc& d) {
  auto& pipeline = docsState(a).hooks.savePipeline;
  // A pipeline that returns true has handled the save; otherwise the document is written directly.
  if (pipeline && pipeline(d)) return;
  (void)writeDoc(a, d);
}

util::Status writeDoc(App& a, Doc& d) {
  // On failure an alert is shown and none of the hooks below run.
  if (auto st = writeDocFile(a, d); !st) {
    alert(kSaveFailed, st.error());
    return st;
  }
  DocHooks& hooks = docsState(a).hooks;
  if (hooks.snapshotSave) hooks.snapshotSave(d);
  // didSave runs only for documents flagged as opened.
  if (d.opened && hooks.didSave) hooks.didSave(d);
  postTitle(a);
  if (hooks.refreshVcs) hooks.refreshVcs();
  return {};
}

util::Status writeDocFile(App&, Doc& d) {
  // Read-only documents and kinds that are not editable are refused with catalog messages.
  if (d.readOnly()) return util::fail(i18n::T("save.readonly"));
  const textbuf::Buffer* b = d.buf();
  if (!b || !editable(d.kind)) return util::fail(i18n::T("save.binary"));
  const std::string text = b->text();
  if (auto st = writeDocFile(d.path, DocText{text, d.enc, eolOf(*b)}); !st) return st;
  // The buffer is marked saved and stamped only after the write succeeded.
  d.st->buffer().markSaved();
  stamp(d);
  return {};
}

// ---- Closing ----------------------------------------------------------------------------------------

void CloseDoc(App& a, const std::string& path) {
  std::weak_ptr<DocsState> w = a.docsState;
  // The prompt runs in a worker; document reads and writes go through askDocs and postToDocs.
  runWorker("CloseDoc", [w, path] {
    // The document's own path and whether it is modified, read on the UI thread.
    struct Found {
      std::string path;
      bool modified = false;
    };
    auto found = askDocs<std::optional<Found>>(w, [path](App& app) -> std::optional<Found> {
      Doc* d = find(app, path);
      if (!d) return std::nullopt;
      return Found{d->path, d->modified()};
    });
    // Nothing happens when the document or the docs state is gone.
    if (!found || !*found) return;
    const std::string docPath = (*found)->path;
    if ((*found)->modified) {
      ui::MessageOptions o;
      o.type = ui::MessageType::Warning;
      o.title = "未保存的更改";
      o.message = platform::baseName(docPath) + " 有未保存的更改。";
      o.buttons = {"保存", "不保存", "取消"};
      o.defaultButton = 0;
      o.cancelButton = 2;
      const int answer = ui::showMessage(std::move(o));
      // Cancel (2), or any answer other than Save or Don't Save, keeps the document open.
      if (answer != 0 && answer != 1) return;
      if (answer == 0) {
        // writeDocFile skips the save hooks and alert; the error comes back as text, and an empty
        // string means written or document gone.
        auto err = askDocs<std::string>(w, [docPath](App& app) -> std::string {
          Doc* d = find(app, docPath);
          if (!d) return {};
          auto st = writeDocFile(app, *d);
          return st ? std::string() : st.error();
        });
        // The ask itself failed, so the document is left open.
        if (!err) return;
        if (!err->empty()) {
          alert(kSaveFailed, *err);
          return;
        }
        postToDocs(w, [](App& app) { app.syncTitle(); });
      }
    }
    // Reached after Don't Save, a successful save, or an unmodified document.
    postToDocs(w, [docPath](App& app) { removeDoc(app, docPath); });
  });
}

void closeDocs(App& a, const std::vector<std::string>& paths) {
  std::vector<std::string> modified;
  for (const auto& p : paths)
    if (Doc* d = find(a, p); d && d->modified()) modified.push_back(d->path);
  // Without modified documents each close is posted with no prompt.
  if (modified.empty()) {
    for (const auto& p : paths) {
      std::weak_ptr<DocsState> w = a.docsState;
      postToDocs(w, [p](App& app) { removeDoc(app, p); });
    }
    return;
  }
  std::weak_ptr<DocsState> w = a.docsState;
  ui::MessageOptions o;
  o.type = ui::MessageType::Warning;
  o.title = i18n::T("unsaved.title");
  o.message = i18n::Tf("unsaved.closeMsg", paths.size(), modified.size());
  o.buttons = {i18n::T("unsaved.saveAll"), i18n::T("unsaved.discard"), i18n::T("palette.cancel")};
  o.defaultButton = 0;
  o.cancelButton = 2;
  // The options are moved into the worker, which shows the prompt and waits for the answer.
  runWorker("closeDocs", [w, paths, modified, o = std::move(o)]() mutable {
    const int answer = ui::showMessage(std::move(o));
    if (answer != 0 && answer != 1) return;
    postToDocs(w, [paths, modified, saveAll = answer == 0](App& app) {
      std::vector<std::string> kept;
      if (saveAll) {
        for (const auto& p : modified) {
          Doc* d = find(app, p);
          // A document whose write fails stays open; writeDoc has already shown the alert.
          if (d && !writeDoc(app, *d)) kept.push_back(p);
        }
      }
      for (const auto& p : paths) {
        bool keep = false;
        // Paths are compared through samePathKey, so two spellings of one file count as the same.
        for (const auto& k : kept) keep = keep || samePathKey(k) == samePathKey(p);
        // The document's own stored path is used when it is still found, otherwise the requested
        // path.
        if (!keep) removeDoc(app, find(app, p) ? find(app, p)->path : p);
      }
    });
  });
}

}  // namespace app

// File watches of open documents and what an outside change does to them (see disk_change.h).
#include "app/docs/disk_change.h"

#include <filesystem>

#include "app/core/services.h"
#include "app/docs/doc_read.h"
#include "app/docs/docs.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "util/log.h"

namespace app {

void startWatch(App& a, Doc& d) {
  if (d.watch || !a.win || d.path.empty()) return;
  std::weak_ptr<DocsState> w = a.docsState;
  const uint64_t id = d.id;
  const std::string path = d.path;
  auto handle = docsState(a).watcher.watch(d.path, [w, id, path] {
    postToDocs(w, [id, path](App& app) {
      Doc* doc = findById(app, id);
      if (!doc) return;
      // A document renamed since the event was queued has a watch of its own.
      if (samePathKey(doc->path) != samePathKey(path)) return;
      if (find(app, doc->path) != doc) {
        stopWatch(*doc);
        return;
      }
      onDiskChange(app, *doc);
    });
  });
  if (!handle) {
    util::logf("监听 %s 失败: %v", d.path, handle.error());
    return;
  }
  d.watch.emplace();
  d.watch->w = std::move(*handle);
  stamp(d);
}

void stopWatch(Doc& d) {
  if (!d.watch) return;
  d.watch->w.stop();
  d.watch.reset();
}

void stamp(Doc& d) {
  if (!d.watch) return;
  auto st = platform::statFile(d.path);
  if (!st) return;
  d.watch->at = st->mtimeNs;
  d.watch->size = st->size;
  d.watch->stamped = true;
  d.watch->gone = false;
}

bool unchanged(const Doc& d, const platform::FileStat& st) {
  return d.watch && d.watch->stamped && d.watch->at == st.mtimeNs && d.watch->size == st.size;
}

namespace {

// A clean document's file grew past what is read: it is not reloaded (a part could be neither
// compared nor shown whole), and the user is told. The file is then stamped, so later growth is not
// reported again; a stamp already past the cap means the user was told before. Once the file is
// back under the cap it reloads as usual.
void reportGrownPastCap(App& a, Doc& d, int64_t size) {
  const bool told = d.watch && d.watch->stamped && d.watch->size > static_cast<int64_t>(kMaxDocBytes);
  stamp(d);
  if (told) return;
  util::logf("%s 在编辑器外增大到 %d 字节，超过 32 MiB，未重新加载", d.path, size);
  appendOut(a, i18n::Tf("doc.tooLargeOut", platform::baseName(d.path)));
}

}  // namespace

void onDiskChange(App& a, Doc& d) {
  // The editor's own write is under way: what the file looks like is known when it lands, and the
  // change is looked at again then.
  if (auto it = docsState(a).saving.find(d.id); it != docsState(a).saving.end()) {
    it->second.changedMeanwhile = true;
    return;
  }
  auto st = platform::statFile(d.path);
  if (!st) {
    std::error_code ec;
    const bool gone = !std::filesystem::exists(d.path, ec) && !ec;
    // Gone: the buffer is now the only copy, so the document counts as unsaved (Doc::unsaved) until
    // it is saved again or the file comes back. The handle stays so a file that reappears is
    // noticed, and the stamp is forgotten so it is compared with the buffer then. Other query errors
    // change nothing.
    if (gone && d.watch && !d.watch->gone) {
      appendOut(a, i18n::Tf("doc.deletedOut", platform::baseName(d.path)));
      d.watch->gone = true;
      d.watch->stamped = false;
      ui::post({});
    }
    return;
  }
  if (d.watch && d.watch->gone) {
    d.watch->gone = false;
    ui::post({});
  }
  if (unchanged(d, *st)) return;
  // Only the first 32 MiB are in the buffer: a re-read could not be compared or shown whole.
  if (d.truncated || !d.buf()) return;
  if (st->size > static_cast<int64_t>(kMaxDocBytes)) {
    reportGrownPastCap(a, d, st->size);
    return;
  }
  auto file = readDocFile(d.path);
  if (!file) {
    util::logf("重新读取 %s 失败: %v", d.path, file.error());
    return;
  }
  // Grown between the query and the read.
  if (file->truncated) {
    reportGrownPastCap(a, d, file->size);
    return;
  }
  if (!editable(file->kind)) return;
  auto text = decodeDocFile(std::move(*file));
  if (!text) {
    util::logf("重新读取 %s 失败: %v", d.path, text.error());
    return;
  }
  if (text->text == d.buf()->fileText()) {
    stamp(d);
    return;
  }
  if (d.modified()) {
    askConflict(a, d, text->text);
    return;
  }
  reloadDoc(a, d, text->text);
  stamp(d);
  util::logf("reload %s after external change", d.path);
  appendOut(a, i18n::Tf("doc.reloadedOut", platform::baseName(d.path)));
}

void reloadDoc(App& a, Doc& d, const std::string& text) {
  if (!d.st) return;
  // The caret and the selection keep their lines and visible columns (clamped to the new text), and
  // the view its scroll position: a reload after changes elsewhere in the file leaves the user where
  // they were rather than at the same byte count from the top.
  const textbuf::Snapshot before = d.buf()->snapshot();
  const ui::editor::Selection sel = d.st->selection();
  const textbuf::LineUtf16Column anchor = before.toLineUtf16Column(sel.anchor);
  const textbuf::LineUtf16Column head = before.toLineUtf16Column(sel.head);
  const float scrollX = d.st->scrollX(), scrollY = d.st->scrollY();
  d.st->setText(text);
  const textbuf::Snapshot& now = d.buf()->current();
  d.st->setSelection({now.fromLineUtf16Column(anchor), now.fromLineUtf16Column(head)});
  d.st->setScrollY(scrollY);
  d.st->setScrollX(scrollX);
  // A write still in flight wrote the text from before the reload: it must not mark this one saved.
  if (auto it = docsState(a).saving.find(d.id); it != docsState(a).saving.end()) ++it->second.reloads;
  a.services.events.docReloaded.emit(d);
  ui::post({});
  a.syncTitle();
}

void askConflict(App& a, Doc& d, const std::string& text) {
  std::weak_ptr<DocsState> w = a.docsState;
  const uint64_t id = d.id;
  const std::string name = platform::baseName(d.path);
  runWorker("askConflict", [w, id, name, text] {
    ui::MessageOptions o;
    o.type = ui::MessageType::Warning;
    o.title = i18n::T("conflict.title");
    o.message = i18n::Tf("conflict.msg", name);
    o.detail = i18n::T("conflict.detail");
    o.buttons = {i18n::T("conflict.reload"), i18n::T("conflict.keep")};
    o.defaultButton = 1;
    o.cancelButton = 1;
    if (ui::showMessage(std::move(o)) != 0) return;
    postToDocs(w, [id, text](App& app) {
      Doc* doc = findById(app, id);
      if (!doc) return;
      reloadDoc(app, *doc, text);
      stamp(*doc);
    });
  });
}

}  // namespace app

// File watches of open documents and what an outside change does to them (see disk_change.h).
#include "app/disk_change.h"

#include <filesystem>

#include "app/doc_read.h"
#include "app/docs.h"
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
}

bool unchanged(const Doc& d, const platform::FileStat& st) {
  return d.watch && d.watch->stamped && d.watch->at == st.mtimeNs && d.watch->size == st.size;
}

void onDiskChange(App& a, Doc& d) {
  auto st = platform::statFile(d.path);
  if (!st) {
    std::error_code ec;
    const bool gone = !std::filesystem::exists(d.path, ec) && !ec;
    // Gone: the handle stays so a file that reappears is noticed, and the stamp is forgotten so it is
    // compared with the buffer then. Other query errors change nothing.
    if (gone && d.watch && !d.watch->gone) {
      appendOut(a, "文件已从磁盘删除：" + platform::baseName(d.path));
      d.watch->gone = true;
      d.watch->stamped = false;
    }
    return;
  }
  if (d.watch) d.watch->gone = false;
  if (unchanged(d, *st)) return;
  // Only the first 32 MiB are in the buffer: a re-read could not be compared or shown whole.
  if (d.truncated || !d.buf()) return;
  auto file = readDocFile(d.path);
  if (!file || !editable(file->kind) || file->truncated) return;
  auto text = decodeDocFile(std::move(*file));
  if (!text) return;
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
  appendOut(a, "文件已在编辑器外更改，已重新加载：" + platform::baseName(d.path));
}

void reloadDoc(App& a, Doc& d, const std::string& text) {
  if (!d.st) return;
  const ui::editor::Selection sel = d.st->selection();
  d.st->setText(text);
  d.st->setSelection(sel);
  d.problems.clear();
  d.diags.clear();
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
    o.title = "文件已在编辑器外更改";
    o.message = name + " 在编辑器外被修改，而你有未保存的改动。";
    o.detail = "重新加载会丢弃你在编辑器里的修改。";
    o.buttons = {"重新加载", "保留我的改动"};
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

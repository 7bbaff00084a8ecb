// Saving documents and closing tabs: Save and SaveAll, the save pipeline, the write in the file's own
// encoding, byte-order mark and line ending, closing one tab with the unsaved question, and closing
// several tabs at once. UI thread, except the questions, which run on workers that reach documents
// only through posted steps. Called by the key bindings, the menus, the tabs and the guards.
#pragma once
#include <string>
#include <vector>

#include "app/app.h"
#include "app/doc.h"
#include "util/result.h"

namespace app {

// Saves the active document, even when it is not modified.
void Save(App& a);
// Saves every modified document, in tab order.
void SaveAll(App& a);
// The save pipeline: the language-server steps when a later concern takes them over, else writeDoc.
void saveDoc(App& a, Doc& d);
// Writes the document, then the after-save steps (history snapshot, did-save, title, repository
// state). A failure is shown as "保存失败" and returned.
util::Status writeDoc(App& a, Doc& d);
// The plain write: refused for read-only editors (save.readonly) and kinds that are not text
// (save.binary); on success the buffer is marked saved and the watch restamped, so the write is not
// taken for an outside change. A failed write leaves the old file as it was.
util::Status writeDocFile(App& a, Doc& d);

// Closes one tab. A modified document first asks (on a worker) "保存" / "不保存" / "取消"; saving
// writes without the pipeline, history snapshot or did-save. Returns at once.
void CloseDoc(App& a, const std::string& path);
// Closes several tabs (the tab menu's close left, right, others, all, saved): one question for the
// modified ones; with "Save all", a document whose write fails stays open. Returns at once.
void closeDocs(App& a, const std::vector<std::string>& paths);

}  // namespace app

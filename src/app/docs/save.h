// Saving documents and closing tabs: Save and SaveAll, the save pipeline, the write in the file's own
// encoding, byte-order mark and line ending, closing one tab with the unsaved question, and closing
// several tabs at once. Writes run on the save worker (SaveQueue) with a snapshot of the text, one
// after another, so the document stays editable while a large file is written; their outcome comes
// back to the UI thread. Everything here is UI thread, except the questions, which run on workers
// that reach documents only through posted steps. Called by the key bindings, the menus, the tabs and
// the guards.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/docs/doc.h"
#include "util/result.h"

namespace app {

// What a queued write calls on the UI thread once its file is written or the write failed. The
// document may have been closed meanwhile: find it again by path or id.
using WriteDone = std::function<void(App&, const util::Status&)>;

// Saves the active document, even when it is not modified.
void Save(App& a);
// Saves every unsaved document (modified, or its file deleted), in tab order.
void SaveAll(App& a);
// The save pipeline: the language-server steps when a later concern takes them over, else writeDoc.
void saveDoc(App& a, Doc& d);
// Writes the document, then the after-save steps (history snapshot, did-save, title, repository
// state). A failure is shown as save.failed "保存失败". `done` (may be empty) runs once with the
// outcome, before writeDoc returns when the document cannot be saved at all.
void writeDoc(App& a, Doc& d, WriteDone done = {});
// The plain write: refused at once for read-only editors (save.readonly) and kinds that are not text
// (save.binary); otherwise the current text is queued and `done` follows. On success the text that
// was written is marked saved (edits typed meanwhile keep the document modified) and the watch is
// restamped, so the write is not taken for an outside change. A failed write leaves the old file.
util::Status writeDocFile(App& a, Doc& d, WriteDone done = {});

// Closes one tab. An unsaved document first asks (on a worker) "Save" / "Don't save" / "Cancel";
// saving writes without the pipeline, history snapshot or did-save. Returns at once.
void CloseDoc(App& a, const std::string& path);
// Closes several tabs (the tab menu's close left, right, others, all, saved): one question for the
// unsaved ones; with "Save all", a document whose write fails stays open. Returns at once.
void closeDocs(App& a, const std::vector<std::string>& paths);

// The message of the unsaved question: the file's name for one path, else the count.
std::string unsavedMessage(const std::vector<std::string>& paths);

}  // namespace app

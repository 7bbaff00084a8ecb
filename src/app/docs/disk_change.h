// Watching open files for changes made outside the editor: the watch of a document, its stamp (the
// file's modification time and size as last written or accepted), what an outside change does
// (nothing, restamp, reload, or the conflict question) and the reload itself. UI thread, except that
// the watcher's callbacks and the conflict question run on workers and only post back. Called when a
// document is opened, saved, renamed or closed.
#pragma once
#include <string>

#include "app/app.h"
#include "app/docs/doc.h"
#include "platform/doc_file.h"

namespace app {

// Starts watching the document's file when it has no watch, the window exists and the path is not
// empty. A watcher that cannot be created is logged ("监听 %s 失败: %v") and the document stays
// unwatched.
void startWatch(App& a, Doc& d);
// Ends the watch and clears the record.
void stopWatch(Doc& d);
// Records the file's current modification time and size in the watch (left as they were when the
// file cannot be queried).
void stamp(Doc& d);
// True when the document is watched with a stamp equal to the file's time and size.
bool unchanged(const Doc& d, const platform::FileStat& st);

// A debounced change of the document's file (posted by the watch): deleted (the document then counts
// as unsaved until it is saved or the file comes back), unchanged, equal, reloaded or the conflict
// question. Documents read only in part are never reloaded. A file grown past the 32 MiB read cap is
// not reloaded either: the user is told once (doc.tooLargeOut, and a log line). While the editor's own
// write of the file is in flight the change waits for it to land.
void onDiskChange(App& a, Doc& d);
// Replaces the buffer with `text` (then not modified); the caret and selection keep their lines and
// columns (clamped) and the view its scroll position.
void reloadDoc(App& a, Doc& d, const std::string& text);
// Asks on a worker whether to reload over unsaved edits (conflict.reload "重新加载" /
// conflict.keep "保留我的改动", in the interface language).
void askConflict(App& a, Doc& d, const std::string& text);

}  // namespace app

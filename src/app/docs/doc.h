// The open document record (one editor tab) and its file watch. A Doc is created by loadDocMode
// (docs.h), listed in App::docs and owned by the UI thread: workers never read or write it, they post
// closures that find the document again by path or id. Read by every view and command that works on
// an open file. Capabilities keep their own state of a document by its id, never here.
//
// The editor state `st` owns the text buffer (the editor widget keeps its buffer inside), so `buf()`
// is a view of `st`'s buffer rather than a field of its own.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/docs/doc_kind.h"
#include "platform/watch.h"
#include "ui/editor/editor.h"
#include "text/buffer.h"

namespace app {

// The watch of one document's file. Stopping `w` ends the watch and its callbacks (it is the
// cancellation scope of the watch). `at` and `size` are the stamp: the file as last written or
// accepted by the editor. A file deleted outside keeps the handle (so it is neither leaked nor
// doubled by a later start) but forgets the stamp, so a file that reappears is compared with the
// buffer.
struct docWatch {
  platform::FileWatch w;
  int64_t at = 0;    // modification time, nanoseconds since the Unix epoch
  int64_t size = 0;  // bytes
  bool stamped = false;
  bool gone = false;  // the file was found deleted and has not reappeared
};

struct Doc {
  uint64_t id = 0;   // unique for the process; posted closures and capabilities key by it
  std::string path;  // absolute, as opened
  std::string uri;   // the path as a file URI
  std::unique_ptr<ui::editor::Editor> st;  // the editor state, holding the buffer and its line ending
  fileEncoding enc = fileEncoding::encUTF8;
  fileKind kind = fileKind::kindText;
  // How it was opened: only the first 32 MiB were read (read-only), or as a view (no language server,
  // no watch, not in the session).
  bool truncated = false;
  bool viewOnly = false;
  std::optional<docWatch> watch;  // the file's watch and the stamp of what the editor holds

  textbuf::Buffer* buf() { return st ? &st->buffer() : nullptr; }
  const textbuf::Buffer* buf() const { return st ? &st->buffer() : nullptr; }
  bool modified() const { return st && st->buffer().modified(); }
  // The file was deleted outside while the document is open: the buffer is the only copy.
  bool fileDeleted() const { return watch && watch->gone; }
  // Whether closing it would lose something: modified, or an editable document whose file is gone.
  // Every unsaved guard asks about it; saving (which recreates the file) ends the second case.
  bool unsaved() const { return modified() || (fileDeleted() && !readOnly()); }
  bool readOnly() const { return !st || st->options().readOnly == ui::editor::ReadOnly::Yes; }
};

}  // namespace app

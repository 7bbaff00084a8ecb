// The open document record (one editor tab) and its file watch. A Doc is created by loadDocMode
// (docs.h), listed in App::docs and owned by the UI thread: workers never read or write it, they post
// closures that find the document again by path or id. Read by every view and command that works on
// an open file.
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
#include "lsp/records.h"
#include "platform/watch.h"
#include "ui/editor/editor.h"
#include "ui/editor/language_layer.h"
#include "text/buffer.h"

namespace app {

// One row of the Problems panel.
struct Problem {
  std::string Path;
  int Line = 0;  // from 1
  int Col = 0;   // from 1
  std::string Text;
  int Severity = 0;  // 0 error, 1 warning, 2 information, 3 hint
  std::string Source;  // empty for language-server problems, "vet" for the workspace check
};

// A coloured run of lines (coverage), lines from 0.
struct lineBG {
  int64_t first = 0;
  int64_t last = 0;
  uint32_t color = 0;  // IM_COL32 layout
};

// The viewer's decoded picture of an image or SVG file (defined by the viewer).
struct DocImage;
struct DocSvg;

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
  uint64_t id = 0;   // unique for the process; posted closures carry it with the path
  std::string path;  // absolute, as opened
  std::string uri;   // the path as a file URI
  std::unique_ptr<ui::editor::Editor> st;  // the editor state, holding the buffer
  // Colouring, decorations and completion for the file's language; declared after `st` so that it
  // detaches before the editor goes.
  std::unique_ptr<ui::editor::LanguageLayer> lang;
  textbuf::Snapshot prev;                  // the text last synchronised to the language server
  uint64_t sent = 0;                       // buffer version last sent to the language server
  int inlayGen = 0;                        // generation of inlay-hint requests
  fileEncoding enc = fileEncoding::encUTF8;
  bool truncated = false;  // only the first 32 MiB were read
  bool viewOnly = false;   // no language server, no watch, not in the session
  fileKind kind = fileKind::kindText;
  std::string fmtKey;    // format key of the signature ("fmt.png"); empty when the name decided
  int64_t size = 0;      // bytes when opened
  bool preview = false;  // the rendered view is shown instead of the text (SVG, Markdown)
  std::string raw;       // the bytes read, for kinds shown by the viewer
  std::shared_ptr<const DocImage> img;
  std::shared_ptr<const DocSvg> svg;
  float zoom = 1;
  std::vector<lineBG> coverBG;
  int64_t dirtyAt = 0;     // Unix ms the buffer was first seen modified at its version; 0 when clean
  uint64_t dirtyVer = 0;   // the buffer version last seen
  int64_t lastSnapAt = 0;  // Unix ms of the last history snapshot request
  bool opened = false;     // the language server was told the document is open
  std::vector<Problem> problems;
  std::vector<lsp::Diagnostic> diags;
  std::optional<docWatch> watch;
  uint64_t testVer = 0;
  std::map<int, std::string> testFuncs;  // 0-based line -> test function name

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

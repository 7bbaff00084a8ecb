// Writing a document's text back to its file in the encoding, byte-order mark and line ending it was
// read with, without ever leaving a half-written file (see platform/doc_file.h for how the file's
// identity is kept). The text is streamed: a buffer snapshot's chunks are encoded one after another
// into the file, so a large document is never copied whole. Any thread: the save code writes on its
// worker with a snapshot of the text. Called by the save code and the benchmarks.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/docs/doc_codec.h"
#include "app/docs/doc_kind.h"
#include "text/snapshot.h"
#include "util/result.h"

namespace app {

enum class EditAccess { Editable, ReadOnly };

// The catalog key of the reason a document cannot be saved: "save.readonly" for read-only editors
// (truncated, view-only, viewer kinds), "save.binary" for kinds that are not text; nullopt when it can.
std::optional<std::string_view> saveRefusalKey(fileKind kind, EditAccess access);

// Calls `piece` with the text's pieces in order until it returns false.
using ForEachPiece = std::function<void(const std::function<bool(std::string_view)>& piece)>;

// A document's text as it is written: its pieces (lines end in "\n", or already in "\r\n"), the
// file's encoding and line ending, and the text's size in bytes (to reserve space).
struct DocText {
  ForEachPiece pieces;
  fileEncoding enc = fileEncoding::encUTF8;
  LineEnding eol = LineEnding::LF;
  int64_t size = 0;
};

// A text held in one piece; `text` must outlive the DocText.
DocText docText(std::string_view text, fileEncoding enc, LineEnding eol);
// A buffer snapshot's text in its chunks, with the snapshot's line ending. Any thread.
DocText docText(textbuf::Snapshot snap, fileEncoding enc);

// The exact bytes written for a document.
std::string docFileBytes(const DocText& doc);

// Writes the document's bytes to `path` (created with mode 0644 when missing). On failure the old
// file is left as it was and the error keeps the system's words.
util::Status writeDocFile(const std::string& path, const DocText& doc);

}  // namespace app

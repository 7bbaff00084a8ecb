// Writing a document's text back to its file in the encoding, byte-order mark and line ending it was
// read with, without ever leaving a half-written file (see platform/doc_file.h for how the file's
// identity is kept). Any thread: a save may write on a worker with a snapshot of the text. Called by
// the save pipeline and the close-tab question.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/doc_codec.h"
#include "app/doc_kind.h"
#include "util/result.h"

namespace app {

enum class EditAccess { Editable, ReadOnly };

// The catalog key of the reason a document cannot be saved: "save.readonly" for read-only editors
// (truncated, view-only, viewer kinds), "save.binary" for kinds that are not text; nullopt when it can.
std::optional<std::string_view> saveRefusalKey(fileKind kind, EditAccess access);

struct DocText {
  std::string_view text;  // the buffer's text, lines ending in "\n" (or already in "\r\n")
  fileEncoding enc = fileEncoding::encUTF8;
  LineEnding eol = LineEnding::LF;
};

// The exact bytes written for a document.
std::string docFileBytes(const DocText& doc);

// Writes the document's bytes to `path` (created with mode 0644 when missing). On failure the old
// file is left as it was and the error keeps the system's words.
util::Status writeDocFile(const std::string& path, const DocText& doc);

}  // namespace app

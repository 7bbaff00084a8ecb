// Reading a file for a document: the query, the 32 MiB cap, classification and decoding, with the
// error texts the user sees. Pure of any App state so it can be tested alone; any thread (the app
// calls it on the UI thread when opening and when re-reading a file changed outside the editor).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/docs/doc_codec.h"
#include "app/docs/doc_kind.h"
#include "util/result.h"

namespace app {

// At most this much of a file is read (32 MiB); a larger file opens read-only and truncated.
constexpr size_t kMaxDocBytes = 33554432;

struct DocFile {
  std::string bytes;        // the first kMaxDocBytes bytes at most
  int64_t size = 0;         // the file's size in bytes
  bool truncated = false;   // larger than kMaxDocBytes
  fileKind kind = fileKind::kindText;
  std::string_view fmtKey;  // format key of the signature found, empty when the name decided
};

// Queries, reads and classifies `path`. Errors: the system's words for a missing or unreadable file,
// doc.isDir "<path> 是一个目录" for a folder, doc.notRegular "<path> 不是普通文件" for a FIFO, device
// or socket (never opened, so nothing blocks), in the interface language. The caller logs the
// huge-file notice when `truncated` is set.
util::Result<DocFile> readDocFile(const std::string& path);

// Decodes the bytes of an editable kind; a truncated file's last, cut character is dropped.
// Fails with doc.badEncoding, when the text is neither UTF-8, UTF-16 with a mark, nor GB18030.
util::Result<Decoded> decodeDocFile(const DocFile& file);
// The same, taking over the bytes of `file` (no copy of a large file); its bytes are left empty.
util::Result<Decoded> decodeDocFile(DocFile&& file);

}  // namespace app

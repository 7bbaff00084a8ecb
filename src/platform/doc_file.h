// Reading and replacing the files that documents are opened from and saved to: a query that tells
// regular files from folders and devices, a capped read that never opens anything but a regular file
// (a FIFO or device must not block the caller), and a replace that keeps the file's identity and never
// leaves a half-written file, fed whole or streamed piece by piece. Any thread; called by the
// document loading and saving code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/atomic_file.h"
#include "util/result.h"

namespace platform {

enum class FileType { Regular, Directory, Other };

struct FileStat {
  FileType type = FileType::Other;
  int64_t size = 0;
  int64_t mtimeNs = 0;  // modification time, nanoseconds since the Unix epoch
};

// Queries `path`, following symbolic links. Errors keep the system's words
// ("stat /a/b: No such file or directory").
util::Result<FileStat> statFile(const std::string& path);

struct FileHead {
  std::string bytes;      // at most `limit` bytes from the start
  int64_t size = 0;       // the file's size when it was opened
  bool truncated = false; // the file held more than `limit` bytes
};

// Reads at most `limit` bytes of a regular file. Anything else (folder, FIFO, device, socket) is
// refused without blocking and without reading.
util::Result<FileHead> readFileHead(const std::string& path, size_t limit);

// How replaceFile wrote the new content, for callers and tests that care.
enum class ReplaceMethod {
  Created,   // the file did not exist and was created with mode 0644
  Renamed,   // written to a temporary file beside it, which then took its name
  InPlace,   // rewritten in place, keeping the inode (links, other owner, kept attributes)
};

// Where a streamed replace puts the new content, piece by piece in order, and what produces it: the
// same types as the shared replace step of util/atomic_file.h, which the rename path uses.
using ByteSink = util::ByteSink;
using ContentWriter = util::ContentWriter;

// Replaces the content of `path` with `bytes`. A temporary file and a rename are used only where the
// result is indistinguishable from the old file (a regular file with one link, an owner and mode the
// new file can be given, no extended attributes, a writable folder); otherwise the file is rewritten
// in place after reserving the space, and its old content is restored if the write fails. Either way
// a failure leaves the old content and returns the system's error.
util::Result<ReplaceMethod> replaceFile(const std::string& path, std::string_view bytes);

// The same with the content produced while it is written, so a large document is never held whole
// in memory. `sizeHint` is the expected size (space reserved for an in-place rewrite); 0 if unknown.
// A producer that throws fails the replace like a write error.
util::Result<ReplaceMethod> replaceFileWith(const std::string& path, int64_t sizeHint, const ContentWriter& content);

}  // namespace platform

// Whole-file reads and writes: the one replace step through a temporary file that every atomic
// write uses (the system's own files here, documents through platform/doc_file.h), a bounded read of
// regular files only, and folder creation. Blocking file I/O: workers, or the UI thread for small
// settings files. The system calls live in linux/ (and win32/) because these helpers sit below the
// platform layer.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace util {

// Receives a file's new content piece by piece. write() returns false once writing has failed; the
// producer should stop then.
class ByteSink {
 public:
  virtual bool write(std::string_view bytes) = 0;

 protected:
  ~ByteSink() = default;
};

// Produces a file's new content into the sink, on the calling thread while the file is written. A
// producer that throws fails the write like a write error.
using ContentWriter = std::function<void(ByteSink&)>;

// How closely the temporary file must match the file it replaces.
enum class Likeness {
  BestEffort,  // the old mode, and the old owner where the system allows it
  Exact,       // the old mode and owner, or nothing is written and the result is Unmatched
};

enum class TempReplace { Replaced, Unmatched };

// The replace step of every atomic write: a temporary file in the folder of `path` gets the mode and
// owner of the regular file it replaces (0644 and the caller's for a new file), receives the content,
// is flushed to disk and renamed over `path`; the folder is flushed after. On any failure the
// temporary file is removed and `path` is left as it was. `path` itself is replaced, so a caller that
// must keep a symbolic link resolves it first. With Likeness::Exact a temporary file that cannot be
// made, or not given the old owner and mode, gives Unmatched (nothing changed) instead of an error.
Result<TempReplace> replaceThroughTemp(const std::string& path, Likeness likeness, const ContentWriter& content);

// Replaces `path` with `bytes` through replaceThroughTemp (Likeness::BestEffort). A symbolic link is
// kept and its target replaced. The folder must exist. The program's own files (settings and other
// JSON) are written through platform::replaceFile instead, which keeps links, other names, owners and
// read-only files exactly as a document save does.
Status writeFileAtomic(const std::string& path, std::string_view bytes);

// The whole content of a regular file of at most `maxBytes` bytes; a folder, device or pipe, or a
// larger file, is an error (never a hang or an unbounded read).
Result<std::string> readFile(const std::string& path, size_t maxBytes);

// Creates the folder and its missing parents with mode 0755; an existing folder is success.
Status makeDirs(const std::string& path);

}  // namespace util

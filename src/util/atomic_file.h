// Whole-file reads and writes for the system's own files: an atomic replace that never leaves a
// half-written file behind, a bounded read of regular files only, and folder creation. Blocking file
// I/O: workers, or the UI thread for small settings files. The system calls live in linux/ (and
// win32/) because these helpers sit below the platform layer.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "util/result.h"

namespace util {

// Replaces `path` with `bytes`: a temporary file in the same folder is written, flushed to disk and
// renamed over the old file, keeping its permissions (0644 for a new file). A symbolic link is kept
// and its target replaced. On any failure the temporary file is removed and the old file is left as
// it was. The folder must exist.
Status writeFileAtomic(const std::string& path, std::string_view bytes);

// The whole content of a regular file of at most `maxBytes` bytes; a folder, device or pipe, or a
// larger file, is an error (never a hang or an unbounded read).
Result<std::string> readFile(const std::string& path, size_t maxBytes);

// Creates the folder and its missing parents with mode 0755; an existing folder is success.
Status makeDirs(const std::string& path);

}  // namespace util

// Keeping a copy of one of the program's own files that no longer decodes, before the first write
// over it, so a hand-edited file with a typo is never lost. Blocking file I/O; the UI thread (small
// files) or workers.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace app {

// When `path` exists and `decodes` refuses its text, the text is kept beside it as
// "<path>.damaged" (or ".damaged.2" and so on when that name holds other text) with the file's own
// permissions, and the kept name is logged. An error (nothing may be written over `path` then) when
// the file exists but cannot be read or kept.
util::Status keepDamagedCopy(const std::string& path, const std::function<bool(std::string_view)>& decodes);

}  // namespace app

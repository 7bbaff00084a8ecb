// Copies of files that no longer decode (see damaged_copy.h).
#include "app/damaged_copy.h"

#include <filesystem>

#include "platform/doc_file.h"
#include "util/atomic_file.h"
#include "util/log.h"

namespace app {

util::Status keepDamagedCopy(const std::string& path, const std::function<bool(std::string_view)>& decodes) {
  std::error_code ec;
  // A file that does not exist needs no copy, so this is success.
  if (!std::filesystem::exists(path, ec)) return {};
  // The read is capped at 16u << 20 bytes; a failed read stops the caller from writing over the
  // file.
  auto text = util::readFile(path, 16u << 20);
  if (!text) return util::fail("keep the damaged file: " + text.error());
  if (decodes(*text)) return {};
  // The names tried are ".damaged", then ".damaged.2" up to ".damaged.100". A name that already
  // holds the same text ends the search with success, so repeated writes do not pile up copies.
  for (int n = 1; n <= 100; ++n) {
    const std::string kept = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
    if (std::filesystem::exists(kept, ec)) {
      auto old = util::readFile(kept, 16u << 20);
      if (old && *old == *text) return {};  // kept already
      continue;
    }
    auto wrote = platform::replaceFile(kept, *text);
    if (!wrote) return util::fail("keep the damaged file: " + wrote.error());
    // A failure to copy the permissions only sets ec and does not fail the call.
    std::filesystem::permissions(kept, std::filesystem::status(path, ec).permissions(),
                                 std::filesystem::perm_options::replace, ec);
    util::logf("文件无法解析，写入前已保留原文为 %v", kept);
    return {};
  }
  return util::fail("keep the damaged file: too many kept copies beside " + path);
}

}  // namespace app

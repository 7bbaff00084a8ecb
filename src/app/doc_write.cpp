/*
 * Produces a document's bytes by converting line endings first and encoding second, then hands
 * them to platform::replaceFile; saveRefusalKey tests access before kind, so a read-only binary
 * reports save.readonly.
 */
#include "app/doc_write.h"

#include "platform/doc_file.h"

namespace app {

std::optional<std::string_view> saveRefusalKey(fileKind kind, EditAccess access) {
  if (access == EditAccess::ReadOnly) return "save.readonly";
  if (!editable(kind)) return "save.binary";
  return std::nullopt;
}

std::string docFileBytes(const DocText& doc) {
  return encodeFile(withLineEnding(doc.text, doc.eol), doc.enc);
}

util::Status writeDocFile(const std::string& path, const DocText& doc) {
  auto r = platform::replaceFile(path, docFileBytes(doc));
  if (!r) return util::fail(r.error());
  return {};
}

}  // namespace app

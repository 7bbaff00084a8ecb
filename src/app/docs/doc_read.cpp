/*
 * Loads a document from disk for opening. readDocFile checks that the path is a regular file,
 * reads at most kMaxDocBytes of it and classifies those bytes. decodeDocFile then turns the bytes
 * into text, treating a truncated read as a cut.
 */
#include "app/docs/doc_read.h"

#include "app/docs/doc_detect.h"
#include "i18n/catalog.h"
#include "platform/doc_file.h"

namespace app {

util::Result<DocFile> readDocFile(const std::string& path) {
  auto st = platform::statFile(path);
  if (!st) return util::fail(st.error());
  if (st->type == platform::FileType::Directory) return util::fail(i18n::Tf("doc.isDir", path));
  if (st->type != platform::FileType::Regular) return util::fail(i18n::Tf("doc.notRegular", path));

  // The read is capped, while head->size keeps the whole file's size, so size may exceed
  // bytes.size() when truncated is set.
  auto head = platform::readFileHead(path, kMaxDocBytes);
  if (!head) return util::fail(head.error());
  DocFile f;
  f.bytes = std::move(head->bytes);
  f.size = head->size;
  f.truncated = head->truncated;
  // Detection sees only the bytes read, never the rest of a large file.
  Detected d = detectFile(path, f.bytes);
  f.kind = d.kind;
  f.fmtKey = d.fmtKey;
  return f;
}

util::Result<Decoded> decodeDocFile(const DocFile& file) {
  auto d = decodeFile(file.bytes, file.truncated ? ByteSpan::Cut : ByteSpan::Whole);
  if (!d) return util::fail(i18n::T("doc.badEncoding"));
  return std::move(*d);
}

util::Result<Decoded> decodeDocFile(DocFile&& file) {
  const ByteSpan span = file.truncated ? ByteSpan::Cut : ByteSpan::Whole;
  auto d = decodeOwnedFile(std::move(file.bytes), span);
  // decodeOwnedFile leaves the moved-from bytes unspecified; clearing them gives the caller's
  // DocFile a known empty state.
  file.bytes.clear();
  if (!d) return util::fail(i18n::T("doc.badEncoding"));
  return std::move(*d);
}

}  // namespace app

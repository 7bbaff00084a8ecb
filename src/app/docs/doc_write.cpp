// Streaming a document's text into its file (see doc_write.h).
#include "app/docs/doc_write.h"

#include "platform/doc_file.h"

namespace app {
namespace {

// GB18030 holds every character, but not invalid UTF-8: such text is written as UTF-8 instead, as
// encodeFile does, which has to be known before the first byte goes out.
fileEncoding encodingUsed(const DocText& doc) {
  if (doc.enc != fileEncoding::encGBK) return doc.enc;
  UTF8Check check;
  doc.pieces([&](std::string_view piece) { return check.feed(piece); });
  return check.valid() ? doc.enc : fileEncoding::encUTF8;
}

// Encodes the pieces into `emit` in batches of about 1 MiB; stops when emit returns false.
void encodeInto(const DocText& doc, const std::function<bool(std::string_view)>& emit) {
  constexpr size_t kBatch = size_t{1} << 20;
  FileEncoder encoder(encodingUsed(doc), doc.eol);
  std::string out;
  out.reserve(kBatch + (kBatch >> 2));
  bool ok = true;
  doc.pieces([&](std::string_view piece) {
    encoder.feed(piece, out);
    if (out.size() >= kBatch) {
      ok = emit(out);
      out.clear();
    }
    return ok;
  });
  if (!ok) return;
  encoder.finish(out);
  if (!out.empty()) emit(out);
}

}  // namespace

std::optional<std::string_view> saveRefusalKey(fileKind kind, EditAccess access) {
  if (access == EditAccess::ReadOnly) return "save.readonly";
  if (!editable(kind)) return "save.binary";
  return std::nullopt;
}

DocText docText(std::string_view text, fileEncoding enc, LineEnding eol) {
  return DocText{[text](const std::function<bool(std::string_view)>& piece) { piece(text); }, enc, eol,
                 static_cast<int64_t>(text.size())};
}

DocText docText(textbuf::Snapshot snap, fileEncoding enc) {
  const LineEnding eol = snap.lineEnding() == textbuf::LineEnding::CRLF ? LineEnding::CRLF : LineEnding::LF;
  const int64_t size = snap.size();
  return DocText{[snap = std::move(snap)](const std::function<bool(std::string_view)>& piece) {
                   snap.forEachChunk(textbuf::ByteOffset{0}, snap.end(), piece);
                 },
                 enc, eol, size};
}

std::string docFileBytes(const DocText& doc) {
  std::string bytes;
  encodeInto(doc, [&](std::string_view b) {
    bytes.append(b);
    return true;
  });
  return bytes;
}

util::Status writeDocFile(const std::string& path, const DocText& doc) {
  // Room for the text, its mark and one "\r" per line (UTF-16 doubles it); only a reservation.
  int64_t hint = doc.size + 3;
  if (doc.enc == fileEncoding::encUTF16LE || doc.enc == fileEncoding::encUTF16BE) hint *= 2;
  auto r = platform::replaceFileWith(path, hint, [&](platform::ByteSink& sink) {
    encodeInto(doc, [&](std::string_view bytes) { return sink.write(bytes); });
  });
  if (!r) return util::fail(r.error());
  return {};
}

}  // namespace app

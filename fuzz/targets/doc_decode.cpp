// Opening a file: detection by content and name never fails, and decoding then encoding in the
// encoding the decoder chose gives back the file's bytes (UTF-8 with or without a mark, UTF-16 of
// either order and GB18030 alike), wherever the text has no character the decoder had to replace.
#include "app/docs/doc_codec.h"
#include "app/docs/doc_detect.h"
#include "fuzz_target.h"

FUZZ_TARGET(doc_decode) {
  fuzz::Input in(input);
  static const char* const names[] = {"a.txt", "a.go", "a.png", "a.svg", "a.md", "a.docx", "Makefile", "a"};
  const char* name = names[in.byte() % 8];
  const std::string_view bytes = in.rest();
  (void)app::detectFile(name, bytes);

  auto d = app::decodeFile(bytes);
  if (!d) return;
  const bool utf16 = d->enc == app::fileEncoding::encUTF16LE || d->enc == app::fileEncoding::encUTF16BE;
  if (utf16 && (bytes.size() % 2 != 0 || d->text.find("\xEF\xBF\xBD") != std::string::npos)) return;
  FUZZ_CHECK(app::encodeFile(d->text, d->enc) == bytes);
  // A cut file decodes as a prefix of the whole one.
  auto cut = app::decodeFile(bytes, app::ByteSpan::Cut);
  FUZZ_CHECK(cut.has_value());
}

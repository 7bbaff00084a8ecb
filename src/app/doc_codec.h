// Decoding of file bytes into the editor's UTF-8 text and encoding it back: byte-order marks,
// UTF-16 in both byte orders, strict UTF-8, and GB18030 through ICU (the same tables on every
// platform). Pure functions; any thread. Called when a document is opened or reloaded and saved.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/doc_kind.h"

namespace app {

// Whether the bytes are the whole file or only its first part (a file above the read limit). A cut
// may split a character; its incomplete tail is dropped instead of failing the decode.
enum class ByteSpan { Whole, Cut };

enum class ByteOrder { LittleEndian, BigEndian };

struct Decoded {
  std::string text;  // UTF-8 (as read for UTF-8 files: a file with a mark keeps its bytes as they are)
  fileEncoding enc = fileEncoding::encUTF8;
};

// Decodes by mark (EF BB BF, FF FE, FE FF), then as strict UTF-8, then as GB18030 (accepted only
// without decoder errors and without U+FFFD in the result). nullopt when none fits.
std::optional<Decoded> decodeFile(std::string_view bytes, ByteSpan span = ByteSpan::Whole);
// The same, reusing the storage of `bytes` for UTF-8 text (no copy of a large file). `bytes` is left
// unspecified.
std::optional<Decoded> decodeOwnedFile(std::string&& bytes, ByteSpan span = ByteSpan::Whole);

// UTF-16 units in the given order to UTF-8: surrogate pairs join, an unpaired surrogate becomes
// U+FFFD, a final odd byte is ignored.
std::string decodeUTF16(std::string_view bytes, ByteOrder order);

// The bytes to write for `text` in `enc`, with its mark. GB18030 falls back to the UTF-8 bytes when
// the text cannot be encoded. Never fails.
std::string encodeFile(std::string_view text, fileEncoding enc);

// Strict UTF-8 check (no overlong forms, surrogates or values above U+10FFFF), fast on whole files.
bool validUTF8(std::string_view bytes);

// Number of bytes at the end that start a UTF-8 sequence but stop before it is complete (0 to 3).
size_t incompleteUTF8Tail(std::string_view bytes);

// The line ending a document is written with.
enum class LineEnding { LF, CRLF };

// The text with every line ending written as `eol`. For CRLF, existing "\r\n" pairs are first taken
// as "\n" so that no line ends with a doubled carriage return; LF leaves the text unchanged.
std::string withLineEnding(std::string_view text, LineEnding eol);

}  // namespace app

// Decoding of file bytes into the editor's UTF-8 text and encoding it back: byte-order marks,
// UTF-16 in both byte orders, strict UTF-8, and GB18030 through ICU (the same tables on every
// platform). Pure functions; any thread. Called when a document is opened or reloaded and saved.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/docs/doc_kind.h"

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

// Encodes a text handed over in pieces, in order, into exactly the bytes that
// encodeFile(withLineEnding(text, eol), enc) gives for the whole text: a piece may end inside a
// character or between "\r" and "\n". The mark comes with the first bytes. GB18030 does not fall
// back by itself: whether the text is valid UTF-8 must be known before the first piece (UTF8Check),
// and text that is not is given to an encoder for encUTF8, as encodeFile does. Any thread; one
// encoder per text.
class FileEncoder {
 public:
  FileEncoder(fileEncoding enc, LineEnding eol);
  ~FileEncoder();
  FileEncoder(const FileEncoder&) = delete;
  FileEncoder& operator=(const FileEncoder&) = delete;

  // Appends the bytes of the next piece to `out`; an incomplete character at its end is held back.
  void feed(std::string_view piece, std::string& out);
  // Appends what is still held back (an incomplete character at the very end of the text).
  void finish(std::string& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether a text handed over in pieces is valid UTF-8 as a whole (pieces may split a character).
class UTF8Check {
 public:
  // Takes the next piece; false once the text is certainly invalid (later pieces change nothing).
  bool feed(std::string_view piece);
  // The verdict over everything fed so far, taken as the whole text.
  bool valid() const;

 private:
  bool valid_ = true;
  std::string held_;  // an incomplete character at the end of the last piece
};

}  // namespace app

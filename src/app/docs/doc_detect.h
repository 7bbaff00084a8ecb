// Classifies a file by its content and its name: byte-order marks, the table of format signatures,
// the text test over the first 8 KiB, and the extension rules. Pure functions on bytes and names; any
// thread. Called when a document is opened (and by the viewer for its notices).
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "app/docs/doc_kind.h"

namespace app {

// A content signature: `head` expected at byte offset `off`. A strong signature is trusted before the
// text test; a weak one ("BM", "MZ") only for content that failed it.
enum class SigStrength { Weak, Strong };
struct Sig {
  std::string_view head;
  size_t off = 0;
  std::string_view key;  // message key of the format, e.g. "fmt.png"
  fileKind kind = fileKind::kindBinary;
  SigStrength strength = SigStrength::Strong;
};

// The signatures in the order they are tried.
std::span<const Sig> signatures();

// The result of detectFile: the kind, and the format key of the signature that decided it (empty
// when the kind came from the name).
struct Detected {
  fileKind kind = fileKind::kindText;
  std::string_view fmtKey;
};

// Lower-cased extension of the base name from its last dot ("" without a dot). Both '/' and '\\'
// separate folders.
std::string extensionOf(std::string_view path);

// EF BB BF (3 bytes or more), FF FE or FE FF at the start.
bool hasTextBOM(std::string_view bytes);

// The text test over the first 8192 bytes: no zero byte, and at most 2 % counted control bytes
// (tab, line feed, vertical tab, form feed, carriage return and escape do not count).
bool looksLikeText(std::string_view bytes);

// Kind of text content by name: Markdown, SVG or plain text.
fileKind textKind(std::string_view path);
// Kind of non-text content without a signature, by name.
fileKind extKind(std::string_view path);
// An office document's extension turns any strong match into kind office with key "fmt.office".
Sig zipRefine(std::string_view path, const Sig& sig);

// Classifies content read from `path` (only the first bytes matter).
Detected detectFile(std::string_view path, std::string_view bytes);

}  // namespace app

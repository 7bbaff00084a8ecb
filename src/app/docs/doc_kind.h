// The classification and the on-disk text encoding of an open document, with the message keys and
// labels that go with them. Plain values and pure functions; any thread. Used by file detection and
// decoding (doc_detect.h, doc_codec.h), the document record, the viewer and the status bar.
#pragma once
#include <cstdint>
#include <string_view>

namespace app {

// How a document's text is stored on disk; it is read in this encoding and written back in it.
enum class fileEncoding : uint8_t {
  encUTF8 = 0,     // UTF-8 without byte-order mark (also the fallback)
  encUTF8BOM = 1,  // EF BB BF, then UTF-8
  encUTF16LE = 2,  // FF FE, then UTF-16 little-endian
  encUTF16BE = 3,  // FE FF, then UTF-16 big-endian
  encGBK = 4,      // GB18030 (the superset of GBK), no mark
};

// What a file is. Only text, Markdown and SVG are decoded into the editor and written back.
enum class fileKind : uint8_t {
  kindText = 0,
  kindMarkdown = 1,
  kindSVG = 2,
  kindImage = 3,
  kindPDF = 4,
  kindArchive = 5,
  kindOffice = 6,
  kindMedia = 7,
  kindBinary = 8,
};

// True for the kinds held in the text buffer (text, Markdown, SVG).
constexpr bool editable(fileKind k) { return static_cast<uint8_t>(k) <= 2; }

// Message key of the kind's name ("kind.text" ...) and of the viewer's notice ("notice.pdf" ...).
std::string_view nameKey(fileKind k);
std::string_view noticeKey(fileKind k);

// The status bar's label of an encoding: "UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE", "GBK".
std::string_view encodingLabel(fileEncoding e);

}  // namespace app

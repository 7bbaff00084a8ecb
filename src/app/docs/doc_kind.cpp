/*
 * Maps a file kind or encoding to the message key or status-bar label shown for it.
 */
#include "app/docs/doc_kind.h"

namespace app {

std::string_view nameKey(fileKind k) {
  switch (k) {
    case fileKind::kindText: return "kind.text";
    case fileKind::kindMarkdown: return "kind.markdown";
    case fileKind::kindSVG: return "kind.svg";
    case fileKind::kindImage: return "kind.image";
    case fileKind::kindPDF: return "kind.pdf";
    case fileKind::kindArchive: return "kind.archive";
    case fileKind::kindOffice: return "kind.office";
    case fileKind::kindMedia: return "kind.media";
    case fileKind::kindBinary: return "kind.binary";
  }
  // The switch has no default, so this covers a value outside the enumerators, such as one cast
  // from a stored byte.
  return "kind.binary";
}

std::string_view noticeKey(fileKind k) {
  switch (k) {
    case fileKind::kindPDF: return "notice.pdf";
    case fileKind::kindArchive: return "notice.archive";
    case fileKind::kindOffice: return "notice.office";
    case fileKind::kindMedia: return "notice.media";
    // Text, Markdown, SVG and image kinds all fall here too.
    default: return "notice.binary";
  }
}

std::string_view encodingLabel(fileEncoding e) {
  switch (e) {
    case fileEncoding::encUTF8BOM: return "UTF-8 BOM";
    case fileEncoding::encUTF16LE: return "UTF-16 LE";
    case fileEncoding::encUTF16BE: return "UTF-16 BE";
    case fileEncoding::encGBK: return "GBK";
    // Covers encUTF8 as well as any value outside the enumerators.
    default: return "UTF-8";
  }
}

}  // namespace app

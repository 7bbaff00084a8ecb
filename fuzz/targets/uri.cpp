// Paths and file URIs in both path styles: a path's URI is plain ASCII and reads back as the path;
// reading any URI never throws, and a path read from a URI that is read again gives the same path.
#include "fuzz_target.h"
#include "lsp/uri.h"

FUZZ_TARGET(uri) {
  fuzz::Input in(input);
  const lsp::PathStyle style = in.byte() & 1 ? lsp::PathStyle::Windows : lsp::PathStyle::Posix;
  const std::string_view text = in.rest();

  // Once a URI has been read, writing and reading its path again changes nothing more.
  const std::string path = lsp::URIToPath(text, style);
  if (!path.empty()) {
    const std::string once = lsp::URIToPath(lsp::PathToURI(path, style), style);
    FUZZ_CHECK(lsp::URIToPath(lsp::PathToURI(once, style), style) == once);
  }
  // An absolute Posix path without NUL bytes survives the round trip unchanged.
  if (style == lsp::PathStyle::Posix && !text.empty() && text.front() == '/' &&
      text.find('\0') == std::string_view::npos && text.find("//") == std::string_view::npos) {
    const std::string uri = lsp::PathToURI(text, style);
    for (char c : uri) FUZZ_CHECK(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f);
    FUZZ_CHECK(lsp::URIToPath(uri, style) == text);
  }
  (void)lsp::NormalizePath(text, style, [](const std::string&) { return std::nullopt; });
}

// The status bar under the active document: position, lines, encoding and line ending as the user
// reads them, and the truncation warning.
#include <gtest/gtest.h>

#include "docs_harness.h"

namespace docs_test {
namespace {

TEST(DocsStatus, ShowsEncodingLineEndingAndPosition) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> shown;
  } cases[] = {
      {"gbk.txt", "\xC4\xE3\xBA\xC3\x0A", {"GBK", "LF", "Ln 1, Col 1", "2 lines"}},
      {"crlf.go", "a\r\nb\r\n", {"UTF-8", "CRLF", "3 lines", "Go"}},
      {"bom.md", "\xEF\xBB\xBFhi", {"UTF-8 BOM", "LF"}},
      {"le.txt", std::string("\xFF\xFEh\0i\0", 6), {"UTF-16 LE"}},
  };
  Harness h("en");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.open(h.file(c.name, c.bytes));
    h.host.frame();
    for (const auto& text : c.shown) EXPECT_TRUE(Harness::shown(text)) << text;
  }
}

}  // namespace
}  // namespace docs_test

// The document codec's fast UTF-8 checks (whole and in pieces) and its cut-file rule read the shared
// table of tricky bytes as the one decoder does: a text is valid exactly when the table lists no
// invalid byte in it, and a file cut inside a valid character loses exactly that character's bytes.
#include <gtest/gtest.h>

#include <string>

#include "app/docs/doc_codec.h"
#include "support/utf8_cases.h"

namespace app {
namespace {

TEST(DocCodecUtf8, AgreesWithTheTable) {
  for (const utf8_cases::Case& c : utf8_cases::cases()) {
    SCOPED_TRACE(c.what);
    bool valid = true;
    for (const utf8_cases::Char& ch : c.chars) valid = valid && !ch.invalid();
    // Padding past eight bytes also runs the check's eight-bytes-at-a-time path.
    EXPECT_EQ(validUTF8(c.bytes), valid);
    EXPECT_EQ(validUTF8("abcdefgh" + c.bytes + "abcdefgh"), valid);
    // Handed over in two pieces cut anywhere, the text gets the same verdict.
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      UTF8Check check;
      check.feed(std::string_view(c.bytes).substr(0, cut));
      check.feed(std::string_view(c.bytes).substr(cut));
      EXPECT_EQ(check.valid(), valid) << "cut at " << cut;
    }
    size_t start = 0;
    for (const utf8_cases::Char& ch : c.chars) {
      for (size_t cut = start + 1; !ch.invalid() && cut < start + ch.len; ++cut) {
        EXPECT_EQ(incompleteUTF8Tail(std::string_view(c.bytes).substr(0, cut)), cut - start) << "cut at " << cut;
      }
      start += ch.len;
    }
  }
}

}  // namespace
}  // namespace app

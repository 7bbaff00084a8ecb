// Decoding and encoding of document text: marks, UTF-16, UTF-8, GB18030, cut files, line endings,
// and byte-for-byte round trips of the fixture files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/docs/doc_codec.h"
#include "app/docs/doc_write.h"

namespace app {
namespace {

using namespace std::string_literals;
using E = fileEncoding;

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(CORVO_SOURCE_DIR) + "/tests/app/fixtures/docs/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DocCodec, DecodesByMarkThenUTF8ThenGB18030) {
  struct Case {
    const char* name;
    std::string bytes;
    E enc;
    std::string text;
  } cases[] = {
      {"empty", "", E::encUTF8, ""},
      {"UTF-8 mark", "\xef\xbb\xbfhi", E::encUTF8BOM, "hi"},
      {"UTF-8 mark keeps invalid bytes as they are", "\xef\xbb\xbf\xff", E::encUTF8BOM, "\xff"},
      {"UTF-16 LE", "\xff\xfeh\0i\0"s, E::encUTF16LE, "hi"},
      {"UTF-16 BE", "\xfe\xff\0h\0i"s, E::encUTF16BE, "hi"},
      {"UTF-16 surrogate pair", "\xff\xfe\x3d\xd8\x00\xde"s, E::encUTF16LE, "\xf0\x9f\x98\x80"},
      {"UTF-16 unpaired surrogate", "\xfe\xff\xd8\x3d\0a"s, E::encUTF16BE, "\xef\xbf\xbd" "a"},
      {"UTF-16 final odd byte ignored", "\xff\xfe" "a\0b"s, E::encUTF16LE, "a"},
      {"UTF-8 Chinese stays UTF-8", "你好", E::encUTF8, "你好"},
      {"GB18030", "\xc4\xe3\xba\xc3\x0a", E::encGBK, "你好\n"},
      {"GB18030 four-byte form", "\x94\x39\xfc\x36", E::encGBK, "\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = decodeFile(c.bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->enc, c.enc);
    EXPECT_EQ(d->text, c.text);
  }
}

TEST(DocCodec, RefusesBytesThatAreNeitherUTF8NorGB18030) {
  for (std::string bad : {"abc\xff"s, "\x80"s, "ok\x81\x30\x81"s /* four-byte form cut short */}) {
    EXPECT_FALSE(decodeFile(bad)) << bad;
  }
  // Overlong, surrogate, out-of-range and cut-off forms are not UTF-8, at any alignment.
  for (std::string bad : {"\xc0\xaf"s, "\xed\xa0\x80"s, "\xf4\x90\x80\x80"s, "\xe0\x80\xaf"s,
                          "\xf0\x8f\xbf\xbf"s, "\xe4\xbd"s, "\xc3"s, "\x80"s}) {
    EXPECT_FALSE(validUTF8(bad)) << bad;
    EXPECT_FALSE(validUTF8("0123456789" + bad + "abcdefgh")) << bad;
  }
  EXPECT_TRUE(validUTF8("\xf4\x8f\xbf\xbf\xed\x9f\xbf\xf0\x90\x80\x80\xc2\x80 plain ascii text"));
}

TEST(DocCodec, FixturesRoundTripByteForByte) {
  const std::string text = fixture("utf8.txt");
  struct Case {
    const char* file;
    E enc;
  } cases[] = {{"utf8.txt", E::encUTF8},       {"utf8-bom.txt", E::encUTF8BOM},
               {"utf16le.txt", E::encUTF16LE}, {"utf16be.txt", E::encUTF16BE},
               {"gb18030.txt", E::encGBK},     {"crlf.txt", E::encUTF8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = fixture(c.file);
    auto d = decodeFile(bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->enc, c.enc);
    if (c.enc != E::encUTF8) {
      EXPECT_EQ(d->text, text);
    }
    EXPECT_EQ(encodeFile(d->text, d->enc), bytes);
  }
}

TEST(DocCodec, WritesEditedTextInTheFilesOwnEncodingAndLineEnding) {
  // 你好 in GB18030 with "!" appended is written back as GB18030.
  auto gb = decodeFile("\xc4\xe3\xba\xc3\x0a");
  ASSERT_TRUE(gb);
  EXPECT_EQ(docFileBytes(docText(gb->text + "!", gb->enc, LineEnding::LF)), "\xc4\xe3\xba\xc3\x0a!");
  // A CRLF file "a\r\nb\r\n" held as "a\nb\n", with "c" typed after "a".
  EXPECT_EQ(docFileBytes(docText("ac\nb\n", E::encUTF8, LineEnding::CRLF)), "ac\r\nb\r\n");
  // Text that already holds "\r\n" gets no doubled carriage return.
  EXPECT_EQ(docFileBytes(docText("a\r\nb\n\r", E::encUTF8, LineEnding::CRLF)), "a\r\nb\r\n\r");
  EXPECT_EQ(docFileBytes(docText("a\r\nb\n", E::encUTF8, LineEnding::LF)), "a\r\nb\n");
  EXPECT_EQ(docFileBytes(docText("x\n", E::encUTF16BE, LineEnding::CRLF)), "\xfe\xff\0x\0\r\0\n"s);
  EXPECT_EQ(docFileBytes(docText("x", E::encUTF8BOM, LineEnding::LF)), "\xef\xbb\xbfx");
  // Text GB18030 cannot hold (invalid UTF-8) falls back to the UTF-8 bytes rather than failing.
  EXPECT_EQ(encodeFile("a\xff", E::encGBK), "a\xff");
}

// Text handed over in pieces (as the buffer's chunks are written) gives exactly the bytes of the
// whole text, wherever the pieces split a character, a surrogate pair's character or a "\r\n".
TEST(DocCodec, PiecewiseEncodingMatchesTheWholeText) {
  const std::string texts[] = {
      "plain ascii\nsecond line\n",
      "a\r\nb\n\r\r\nc\r",                             // CR LF pairs and lone CRs at every position
      "你好，世界\n€ and 😀 and 𝄞\n",                       // 2-, 3- and 4-byte characters
      "bad \xff\xfe bytes \xe4\xbd and a cut \xf0\x9f\x98",  // invalid UTF-8
      "\xe4\xbd\xa0\xe5\xa5\xbd\r\n\xf0\x9f\x98\x80\r\n",
      "",
  };
  // Long texts are converted in batches: their boundaries fall inside characters and pairs too.
  std::string longText;
  while (longText.size() < 300000) longText += "a你😀\r\n€\n\r";
  std::vector<std::pair<std::string, std::vector<size_t>>> runs;
  for (const std::string& text : texts) runs.push_back({text, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
  runs.push_back({longText, {1021, 4093, 65537}});
  for (const auto& [text, steps] : runs) {
    for (E enc : {E::encUTF8, E::encUTF8BOM, E::encUTF16LE, E::encUTF16BE, E::encGBK}) {
      for (LineEnding eol : {LineEnding::LF, LineEnding::CRLF}) {
        // GB18030 cannot hold invalid UTF-8: the whole file is then written as UTF-8 (decided up front).
        const E used = enc == E::encGBK && !validUTF8(text) ? E::encUTF8 : enc;
        const std::string want = encodeFile(withLineEnding(text, eol), used);
        for (size_t step : steps) {
          SCOPED_TRACE(::testing::Message() << "text " << text.substr(0, 12) << " enc " << int(enc) << " crlf "
                                            << (eol == LineEnding::CRLF) << " step " << step);
          UTF8Check check;
          FileEncoder encoder(used, eol);
          std::string got;
          for (size_t at = 0; at < text.size(); at += step) {
            std::string_view piece = std::string_view(text).substr(at, step);
            check.feed(piece);
            encoder.feed(piece, got);
          }
          encoder.finish(got);
          ASSERT_TRUE(got == want) << "sizes " << got.size() << " " << want.size();
          EXPECT_EQ(check.valid(), validUTF8(text));
        }
      }
    }
  }
}

TEST(DocCodec, CutFileDropsTheCharacterSplitByTheCut) {
  EXPECT_EQ(incompleteUTF8Tail("ab\xe4\xbd"), 2u);
  EXPECT_EQ(incompleteUTF8Tail("ab\xf0\x9f\x98"), 3u);
  EXPECT_EQ(incompleteUTF8Tail("ab\xe4"), 1u);
  EXPECT_EQ(incompleteUTF8Tail("ab\xe4\xbd\xa0"), 0u);  // complete
  EXPECT_EQ(incompleteUTF8Tail("ab\xe0\x80"), 0u);      // malformed, not cut
  EXPECT_EQ(incompleteUTF8Tail("ab\x80\x80"), 0u);

  struct Case {
    const char* name;
    std::string bytes;
    E enc;
    std::string text;
  } cases[] = {
      // Read whole, "ab E4 BD" would be taken for GB18030; it is UTF-8 cut inside 你.
      {"UTF-8", "ab\xe4\xbd", E::encUTF8, "ab"},
      {"UTF-8 with mark", "\xef\xbb\xbf" "ab\xf0\x9f", E::encUTF8BOM, "ab"},
      {"UTF-16 LE inside a pair", "\xff\xfe" "a\0\x3d\xd8\x00"s, E::encUTF16LE, "a"},
      {"UTF-16 BE after a high surrogate", "\xfe\xff\0a\xd8\x3d"s, E::encUTF16BE, "a"},
      {"GB18030", "\xc4\xe3\xba\xc3\xa3\xac\xca", E::encGBK, "你好，"},
      {"GB18030 four-byte form", "\xc4\xe3\x94\x39\xfc", E::encGBK, "你"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = decodeFile(c.bytes, ByteSpan::Cut);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->enc, c.enc);
    EXPECT_EQ(d->text, c.text);
  }
  EXPECT_EQ(decodeFile("ab\xe4\xbd")->enc, E::encGBK);  // the same bytes read whole

  // Taking the bytes over gives the same results.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = decodeOwnedFile(std::string(c.bytes), ByteSpan::Cut);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->enc, c.enc);
    EXPECT_EQ(d->text, c.text);
  }
}

}  // namespace
}  // namespace app

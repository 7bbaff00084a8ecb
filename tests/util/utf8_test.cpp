#include "util/utf8.h"

#include <gtest/gtest.h>

#include "support/utf8_cases.h"

namespace {

namespace u8 = util::utf8;

TEST(Utf8, DecodeTable) {
  struct Case {
    std::string in;
    char32_t cp;
    size_t len;
    bool valid;
  };
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"é", 0xE9, 2, true},
      {"中", 0x4E2D, 3, true},
      {"😀", 0x1F600, 4, true},
      {"\xc0\xaf", 0xFFFD, 1, false},          // overlong '/'
      {"\xe0\x80\xaf", 0xFFFD, 1, false},      // overlong, three bytes
      {"\xed\xa0\x80", 0xFFFD, 1, false},      // UTF-16 surrogate
      {"\xf4\x90\x80\x80", 0xFFFD, 1, false},  // above U+10FFFF
      {"\xe4\xb8", 0xFFFD, 1, false},          // truncated
      {"\x80", 0xFFFD, 1, false},              // stray continuation
      {"\xff", 0xFFFD, 1, false},
      {"\xef\xbf\xbd", 0xFFFD, 3, true},  // a real U+FFFD is valid
  };
  for (const Case& c : cases) {
    u8::Decoded d = u8::decode(c.in);
    EXPECT_EQ(d.cp, c.cp) << c.in;
    EXPECT_EQ(d.len, c.len) << c.in;
    EXPECT_EQ(d.valid, c.valid) << c.in;
  }
  EXPECT_EQ(u8::decode("", 0).len, 0u);
}

TEST(Utf8, EncodeRoundTripsAndRejectsNonCharacters) {
  for (char32_t cp : {U'\0', U'A', char32_t(0x7FF), char32_t(0x800), char32_t(0xFFFF), char32_t(0x10000),
                      char32_t(0x10FFFF)}) {
    std::string s = u8::encode(cp);
    u8::Decoded d = u8::decode(s);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.cp, cp);
    EXPECT_EQ(d.len, s.size());
  }
  EXPECT_EQ(u8::encode(0xD800), "\xef\xbf\xbd");
  EXPECT_EQ(u8::encode(0x110000), "\xef\xbf\xbd");
}

TEST(Utf8, SanitizeReplacesEachInvalidByte) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a\xffz", "a\uFFFDz"},
      {"\xe4\xb8", "\uFFFD\uFFFD"},  // two bytes of a cut character, two replacements
      {"\xc0\xaf!", "\uFFFD\uFFFD!"},
      {"中\x80文", "中\uFFFD文"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8::sanitize(c.in), c.want) << c.in;
    EXPECT_TRUE(u8::isValid(u8::sanitize(c.in)));
    EXPECT_EQ(u8::isValid(c.in), c.in == c.want);
  }
}

TEST(Utf8, Utf16LengthAndConversion) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"a中b", u"a中b"},
      {"😀x", u"\U0001F600x"},  // a surrogate pair: two units
      {"\xff", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8::utf16Length(c.utf8), c.utf16.size()) << c.utf8;
    EXPECT_EQ(u8::toUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(u8::fromUtf16(c.utf16), u8::sanitize(c.utf8)) << c.utf8;
  }
  // Lone surrogates from the other side become U+FFFD instead of invalid UTF-8.
  const char16_t lone[] = {0xD83D, u'x', 0xDE00, 0};
  EXPECT_EQ(u8::fromUtf16(lone), "\uFFFDx\uFFFD");
}

TEST(Utf8, StepsByCodePoint) {
  const std::string s = "a中😀\xff" "b";  // offsets 0, 1, 4, 8, 9, end 10
  const size_t stops[] = {0, 1, 4, 8, 9, 10};
  for (size_t k = 0; k + 1 < std::size(stops); ++k) {
    EXPECT_EQ(u8::next(s, stops[k]), stops[k + 1]);
    EXPECT_EQ(u8::prev(s, stops[k + 1]), stops[k]);
  }
  EXPECT_EQ(u8::next(s, s.size()), s.size());
  EXPECT_EQ(u8::prev(s, 0), 0u);
  // Continuation bytes without a lead are single steps backwards too.
  EXPECT_EQ(u8::prev("a\x80\x80", 3), 2u);
  EXPECT_EQ(u8::countCodePoints(s), 5u);
}

TEST(Utf8, TruncateNeverSplitsACharacter) {
  struct Case {
    std::string in;
    size_t max;
    std::string want;
  };
  const Case cases[] = {
      {"hello", 10, "hello"},
      {"hello", 3, "hel"},
      {"ab中", 4, "ab"},
      {"ab中", 5, "ab中"},
      {"😀", 3, ""},
      {"a😀", 4, "a"},
      {"a\xff\xff", 2, "a\xff"},  // invalid bytes may be cut anywhere
      {"中", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(u8::truncate(c.in, c.max), c.want) << c.in << " " << c.max;
}

// The shared table of tricky bytes read by the one decoder: characters, steps both ways, UTF-16
// lengths and the repaired text.
TEST(Utf8, TrickyBytesTable) {
  for (const utf8_cases::Case& c : utf8_cases::cases()) {
    SCOPED_TRACE(c.what);
    const std::vector<size_t> stops = c.boundaries();
    ASSERT_EQ(stops.back(), c.bytes.size());
    for (size_t k = 0; k < c.chars.size(); ++k) {
      u8::Decoded d = u8::decode(c.bytes, stops[k]);
      EXPECT_EQ(d.cp, c.chars[k].cp) << "at " << stops[k];
      EXPECT_EQ(d.len, c.chars[k].len) << "at " << stops[k];
      EXPECT_EQ(d.valid, !c.chars[k].invalid()) << "at " << stops[k];
      EXPECT_EQ(u8::next(c.bytes, stops[k]), stops[k + 1]);
      EXPECT_EQ(u8::prev(c.bytes, stops[k + 1]), stops[k]);
    }
    EXPECT_EQ(u8::countCodePoints(c.bytes), c.chars.size());
    EXPECT_EQ(u8::utf16Length(c.bytes), c.utf16Columns().back());
    EXPECT_EQ(u8::sanitize(c.bytes), c.repaired());
    // Every byte snaps to the start of the character that holds it.
    for (size_t k = 0; k < c.chars.size(); ++k) {
      for (size_t b = stops[k]; b < stops[k + 1]; ++b) EXPECT_EQ(u8::floor(c.bytes, b), stops[k]) << "at " << b;
    }
    // UTF-16 columns map back to the boundaries; a column inside a surrogate pair to its character.
    const std::vector<size_t> cols = c.utf16Columns();
    for (size_t k = 0; k < stops.size(); ++k) {
      EXPECT_EQ(u8::byteAtUtf16(c.bytes, cols[k]), stops[k]) << "column " << cols[k];
      if (k < c.chars.size() && c.chars[k].utf16Units() == 2) {
        EXPECT_EQ(u8::byteAtUtf16(c.bytes, cols[k] + 1), stops[k]);
      }
    }
    EXPECT_EQ(u8::byteAtUtf16(c.bytes, cols.back() + 5), c.bytes.size());
  }
}

// A text fed in pieces counts as it does whole, wherever the cuts fall (one, two or every byte).
TEST(Utf8, Utf16CounterAgreesWhereverPiecesAreCut) {
  for (const utf8_cases::Case& c : utf8_cases::cases()) {
    const std::string& s = c.bytes;
    const size_t want = c.utf16Columns().back();
    for (size_t a = 0; a <= s.size(); ++a) {
      for (size_t b = a; b <= s.size(); ++b) {
        u8::Utf16Counter n;
        n.feed(std::string_view(s).substr(0, a));
        n.feed(std::string_view(s).substr(a, b - a));
        n.feed(std::string_view(s).substr(b));
        EXPECT_EQ(n.total(), want) << c.what << " cut at " << a << " and " << b;
      }
    }
    u8::Utf16Counter bytes;
    for (char ch : s) bytes.feed(std::string_view(&ch, 1));
    EXPECT_EQ(bytes.total(), want) << c.what;
  }
}

}  // namespace

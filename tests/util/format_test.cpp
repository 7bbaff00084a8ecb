/*
 * Checks util::format, a printf-style formatter, by pairing each call with the exact string it
 * must return. It covers verbs, flags, width and precision, the %v default form for each argument
 * type, and %q quoting. A type mismatch, a missing or extra argument, or a missing verb is written
 * into the result as a %! mark rather than failing. Huge width or precision must still give output
 * of bounded size.
 */
#include "util/format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using util::format;

// Each row keeps the formatted string, not the call, so every call runs while the table is built,
// before any EXPECT.
TEST(Format, VerbsAndArguments) {
  struct Case {
    std::string got, want;
  };
  const std::string name = "main.go";
  // Width and precision count characters, not bytes: "%4s" on two CJK characters adds two spaces,
  // not none for six bytes, and "%.2s" keeps two whole characters. Exact ties round to even, so
  // 1.25 gives 1.2 and 2.5 gives 2. The 0 flag pads after the sign, giving -0042.
  const Case cases[] = {
      {format("plain"), "plain"},
      {format("100%%"), "100%"},
      {format("%s:%d", name, 12), "main.go:12"},
      {format("%s", std::string_view("view")), "view"},
      {format("%d %d", -7, 42u), "-7 42"},
      {format("%d", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {format("%d", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {format("%v|%v|%v|%v", "a", 3, true, 2.5), "a|3|true|2.5"},
      {format("%v %v %v", 1e6, 123456.0, 0.0001), "1e+06 123456 0.0001"},
      {format("%v %v", 1e-5, 0.1 + 0.2), "1e-05 0.30000000000000004"},
      {format("%w", "wrapped"), "wrapped"},
      {format("%x %X %x", 255, 255, -255), "ff FF -ff"},
      {format("%x", "hi"), "6869"},
      {format("%.1f %.0f %.2f", 1.25, 2.5, 3.14159), "1.2 2 3.14"},
      {format("%.1fs", 75.44), "75.4s"},
      {format("%f", 1.0), "1.000000"},
      {format("%dm%02ds", 1, 5), "1m05s"},
      {format("%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
      {format("%6s|%-6s|", "ab", "ab"), "    ab|ab    |"},
      {format("%4s|", "中文"), "  中文|"},
      {format("%.2s", "中文字"), "中文"},
      {format("%t", false), "false"},
      {format("%c", 0x4E2D), "中"},
      {format("%v %v", std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()),
       "+Inf NaN"},
      {format("%+d % d", 5, 5), "+5  5"},
      {format("%#08x|%#x", 255, -255), "0x0000ff|-0xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, QuoteEscapes) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"abc", R"("abc")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"tab\tnl\ncr\r", R"("tab\tnl\ncr\r")"},
      {std::string("nul\0x", 5), R"("nul\x00x")"},
      {"\x7f", R"("\x7f")"},
      {"中文 ok", R"("中文 ok")"},
      {"\xff\xfe", R"("\xff\xfe")"},
      {"\xc2\xa0", R"("\u00a0")"},
      {"\xf3\xa0\x80\x81", R"("\U000e0001")"},
  };
  for (const Case& c : cases) EXPECT_EQ(format("%q", c.in), c.want) << c.in;
  // Adding 0 promotes the char to int, so this exercises the integer path, which %q prints as a
  // single-quoted character.
  EXPECT_EQ(format("%q", 'x' + 0), "'x'");
  EXPECT_EQ(format("%q", 39), R"('\'')");
}

// A wrong type gives %!verb(type=value), with type names int, uint, float64, bool and string. A
// missing argument gives (MISSING), and leftover arguments are appended after the text as one
// %!(EXTRA ...) list. In "%5." no verb follows, so NOVERB is written and the 1 becomes EXTRA. A
// multi-byte verb is kept whole.
TEST(Format, MismatchesAreWrittenIntoTheResult) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {format("%d", "abc"), "%!d(string=abc)"},
      {format("%s", 5), "%!s(int=5)"},
      {format("%d", 1.5), "%!d(float64=1.5)"},
      {format("%.1f", 3), "%!f(int=3)"},
      {format("%d", true), "%!d(bool=true)"},
      {format("%x", false), "%!x(bool=false)"},
      {format("%z", 1u), "%!z(uint=1)"},
      {format("%v"), "%!v(MISSING)"},
      {format("%s and %d", "one"), "one and %!d(MISSING)"},
      {format("x", 1, "two"), "x%!(EXTRA int=1, string=two)"},
      {format("trailing %"), "trailing %!(NOVERB)"},
      {format("%5.", 1), "%!(NOVERB)%!(EXTRA int=1)"},
      {format("%中", 1), "%!中(int=1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, HugePrecisionAndWidthStayBounded) {
  // Outside text never reaches a format string, but a careless caller must not crash or allocate
  // without bound.
  std::string s = format("%.99999999f", 1.0);
  // The precision is capped, so eight digits of it cannot produce a string of that length.
  EXPECT_LE(s.size(), 1000u);
  // A large magnitude is not cut: 1e300 has 301 integer digits, plus the point and 3 decimals,
  // giving 305.
  EXPECT_EQ(format("%.3f", 1e300).size(), 305u);
  // Width is clamped to exactly 100000 characters, not rejected.
  EXPECT_EQ(format("%99999999d", 1).size(), 100000u);
}

}  // namespace

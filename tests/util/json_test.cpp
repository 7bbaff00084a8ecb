#include "util/json.h"

#include <gtest/gtest.h>

#include "support/utf8_cases.h"

namespace {

TEST(Json, DumpReplacesEachInvalidByte) {
  util::json j = {{"name", std::string("a\xff\xfe" "b")}, {"ok", "中"}};
  std::string out = util::dumpJson(j);
  EXPECT_EQ(out, "{\"name\":\"a\uFFFD\uFFFDb\",\"ok\":\"中\"}");
  auto back = util::parseJson(out);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ((*back)["name"], "a\uFFFD\uFFFDb");
  // Indented output uses the given number of spaces and keeps insertion order for ordered_json.
  util::ordered_json o;
  o["z"] = 1;
  o["a"] = std::string("\xc3");
  EXPECT_EQ(util::dumpJson(o, 2), "{\n  \"z\": 1,\n  \"a\": \"\uFFFD\"\n}");
}

// Written JSON text holds what the one decoder reads in a string: a cut character is as many U+FFFD
// as it has bytes, as in every other text the system shows or sends.
TEST(Json, DumpRepairsTextAsTheDecoderReadsIt) {
  for (const utf8_cases::Case& c : utf8_cases::cases()) {
    util::ordered_json o;
    o[c.bytes] = c.bytes;
    EXPECT_EQ(util::dumpJson(o), "{\"" + c.repaired() + "\":\"" + c.repaired() + "\"}") << c.what;
  }
}

TEST(Json, ParseNeverThrows) {
  struct Case {
    std::string text;
    bool ok;
    std::string errorPart;
  };
  const Case cases[] = {
      {R"({"a":[1,2,{"b":null}]})", true, ""},
      {"", false, "json: "},
      {"{\"a\":", false, "syntax error"},
      {"[1,2] trailing", false, "syntax error"},
      {"\"bad \xff byte\"", true, ""},  // invalid UTF-8 reads as U+FFFD
      {std::string(100000, '['), false, "nesting too deep"},
      {"[\"[[[[\"]", true, ""},  // brackets inside strings do not count as nesting
  };
  for (const Case& c : cases) {
    auto r = util::parseJson(c.text);
    EXPECT_EQ(r.ok(), c.ok) << c.text.substr(0, 40);
    if (!c.ok) {
      EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
    }
  }
  EXPECT_EQ(*util::parseJson("\"bad \xff byte\""), "bad \uFFFD byte");

  // A NUL byte is an error wherever it stands, never the silent end of the text.
  using namespace std::string_literals;
  for (const std::string& text : {"{\"a\":1}"s + '\0' + "{\"b\":2}"s, "[1,"s + '\0' + "2]"s, "\"a"s + '\0' + "b\""s}) {
    auto r = util::parseJson(text);
    ASSERT_FALSE(r.ok()) << text.size();
    EXPECT_NE(r.error().find("NUL byte at "), std::string::npos) << r.error();
    EXPECT_FALSE(util::parseOrderedJson(text).ok());
  }
}

TEST(Json, AbsentMemberIsNotNull) {
  auto j = *util::parseJson(R"({"nul":null,"s":"x","i":7,"u":18446744073709551615,"f":2.0,"g":2.5,"b":true})");
  EXPECT_EQ(util::findMember(j, "missing"), nullptr);
  ASSERT_NE(util::findMember(j, "nul"), nullptr);
  EXPECT_TRUE(util::findMember(j, "nul")->is_null());
  EXPECT_EQ(util::findMember(util::json::array({1}), "s"), nullptr);

  EXPECT_EQ(util::stringOr(j, "s"), "x");
  EXPECT_EQ(util::stringOr(j, "i", "def"), "def");
  EXPECT_EQ(util::stringOr(j, "nul", "def"), "def");
  EXPECT_EQ(util::intOr(j, "i", -1), 7);
  EXPECT_EQ(util::intOr(j, "f", -1), 2);
  EXPECT_EQ(util::intOr(j, "g", -1), -1);
  EXPECT_EQ(util::intOr(j, "u", -1), -1);  // beyond int64
  EXPECT_EQ(util::intOr(j, "s", -1), -1);
  EXPECT_DOUBLE_EQ(util::doubleOr(j, "g", 0), 2.5);
  EXPECT_DOUBLE_EQ(util::doubleOr(j, "i", 0), 7.0);
  EXPECT_TRUE(util::boolOr(j, "b", false));
  EXPECT_TRUE(util::boolOr(j, "i", true));
}

}  // namespace

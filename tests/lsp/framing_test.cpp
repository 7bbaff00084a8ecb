// Content-Length framing and the message codec: well-formed variants, malformed headers that must
// end the stream cleanly, and bodies with broken text that must be repaired rather than dropped.
#include "lsp/framing.h"

#include <gtest/gtest.h>

#include "lsp/json_text.h"
#include "lsp/message.h"
#include "util/utf8.h"
#include "lsp/support/memory_pipe.h"

namespace lsp {
namespace {

using testing::Channel;
using testing::ChannelSource;

// Reads every frame of `bytes`; the last entry is the failure text that ended reading ("EOF" for a
// plain end of stream).
std::vector<std::string> frames(const std::string& bytes) {
  auto ch = std::make_shared<Channel>();
  ch->write(bytes);
  ch->close();
  ChannelSource src(ch);
  FrameReader r(src);
  std::vector<std::string> out;
  for (;;) {
    auto f = r.readFrame();
    if (!f) {
      out.push_back(f.kind() == ErrorKind::Closed ? "EOF" : f.error());
      return out;
    }
    out.push_back(*f);
  }
}

struct FrameCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> want;
};

TEST(Framing, ReadsFramesAndStopsOnMalformedHeaders) {
  const FrameCase cases[] = {
      {"back to back", "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]", {"{}", "[1]", "EOF"}},
      {"lower-case name", "content-length: 2\r\n\r\n{}", {"{}", "EOF"}},
      {"content type ignored",
       "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: 2\r\n\r\n{}", {"{}", "EOF"}},
      {"LF-only lines", "Content-Length: 2\n\n{}", {"{}", "EOF"}},
      {"line without colon ignored", "garbage\r\nContent-Length: 2\r\n\r\n{}", {"{}", "EOF"}},
      {"later length wins", "Content-Length: 9\r\nContent-Length: 2\r\n\r\n{}", {"{}", "EOF"}},
      {"zero length", "Content-Length: 0\r\n\r\n", {"", "EOF"}},
      {"truncated body", "Content-Length: 10\r\n\r\n{\"a\"", {"EOF"}},
      {"extra blank line", "Content-Length: 2\r\n\r\n{}\r\nContent-Length: 2\r\n\r\n{}",
       {"{}", "lsp: 缺少 Content-Length"}},
      {"negative", "Content-Length: -5\r\n\r\n", {"lsp: 非法的 Content-Length \"-5\""}},
      {"not a number", "Content-Length: 12a\r\n\r\n", {"lsp: 非法的 Content-Length \"12a\""}},
      {"empty value", "Content-Length:\r\n\r\n", {"lsp: 非法的 Content-Length \"\""}},
      {"above 64 MiB", "Content-Length: 67108865\r\n\r\n", {"lsp: 非法的 Content-Length \"67108865\""}},
      {"overflowing", "Content-Length: 99999999999999999999999\r\n\r\n",
       {"lsp: 非法的 Content-Length \"99999999999999999999999\""}},
      {"header line over 8 KiB", "X-Junk: " + std::string(9000, 'x') + "\r\n", {"lsp: 报文头行过长"}},
      // A huge announced body that never comes costs nothing: reading just ends.
      {"64 MiB announced, 3 bytes sent", "Content-Length: 67108864\r\n\r\nabc", {"EOF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(frames(c.bytes), c.want) << c.name;
}

TEST(MessageCodec, WritesMembersInOrderAndOmitsEmptyOnes) {
  Message req;
  req.JSONRPC = "2.0";
  req.ID = int64_t{7};
  req.Method = "shutdown";
  req.Params = "null";
  EXPECT_EQ(encodeMessage(req), R"({"jsonrpc":"2.0","id":7,"method":"shutdown","params":null})");

  Message ans;
  ans.JSONRPC = "2.0";
  ans.ID = std::string("abc");
  ans.Result = "null";
  EXPECT_EQ(encodeMessage(ans), R"({"jsonrpc":"2.0","id":"abc","result":null})");

  Message note;
  note.JSONRPC = "2.0";
  note.Method = "exit";
  EXPECT_EQ(encodeMessage(note), R"({"jsonrpc":"2.0","method":"exit"})");
}

TEST(MessageCodec, DecodesIdsAndRejectsWrongTypes) {
  auto num = decodeMessage(R"({"jsonrpc":"2.0","id":3,"result":{"b":1,"a":[true]}})");
  ASSERT_TRUE(num.ok()) << num.error();
  EXPECT_EQ(std::get<int64_t>(*num->ID), 3);
  EXPECT_EQ(num->Result, R"({"b":1,"a":[true]})");  // member order survives
  EXPECT_TRUE(num->Params.empty());

  auto str = decodeMessage(R"({"jsonrpc":"2.0","id":"r-1","method":"workspace/configuration","params":{}})");
  ASSERT_TRUE(str.ok());
  EXPECT_EQ(std::get<std::string>(*str->ID), "r-1");

  auto nullResult = decodeMessage(R"({"id":4,"result":null})");
  ASSERT_TRUE(nullResult.ok());
  EXPECT_EQ(nullResult->Result, "null");

  auto err = decodeMessage(R"({"id":5,"error":{"code":-32601,"message":"no such method"}})");
  ASSERT_TRUE(err.ok());
  EXPECT_EQ(err->Error->text(), "lsp: -32601 no such method");

  for (const char* bad : {"", "[]", "{", R"({"id":{}})", R"({"id":1.5})", R"({"method":3})",
                          R"({"error":"x"})", R"({"error":{"code":"x"}})"}) {
    EXPECT_FALSE(decodeMessage(bad).ok()) << bad;
  }
  std::string deep = R"({"id":1,"result":)" + std::string(600, '[') + std::string(600, ']') + "}";
  EXPECT_FALSE(decodeMessage(deep).ok());
}

TEST(MessageCodec, RepairsBrokenTextInsteadOfDroppingTheMessage) {
  // Invalid bytes and lone surrogate escapes become U+FFFD; a proper pair is kept.
  auto m = decodeMessage("{\"id\":1,\"result\":{\"a\":\"x\xFFy\",\"b\":\"\\ud800z\",\"c\":\"\\udc00\","
                         "\"d\":\"\\ud83d\\ude00\"}}");
  ASSERT_TRUE(m.ok()) << m.error();
  auto r = parseJson(m->Result);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["a"], "x\xEF\xBF\xBDy");
  EXPECT_EQ((*r)["b"], "\xEF\xBF\xBDz");
  EXPECT_EQ((*r)["c"], "\xEF\xBF\xBD");
  EXPECT_EQ((*r)["d"], "\xF0\x9F\x98\x80");

  // A backslash before an invalid byte: the byte is repaired like any other, never left in place.
  const std::string escaped = repairJsonText("\"a\\\xFF\"");
  EXPECT_TRUE(util::utf8::isValid(escaped)) << escaped;
  EXPECT_EQ(escaped, "\"a\\\xEF\xBF\xBD\"");
}

TEST(MessageCodec, ANulByteFailsTheMessageInsteadOfEndingIt) {
  using namespace std::string_literals;
  for (const std::string& body : {R"({"id":1,"result":"a"})"s + '\0' + "garbage"s,
                                  R"({"id":1,"result":"a)"s + '\0' + R"(b"})"s,
                                  R"({"id":1,)"s + '\0' + R"("result":2})"s}) {
    auto m = decodeMessage(body);
    ASSERT_FALSE(m.ok()) << body.size();
    EXPECT_NE(m.error().find("NUL"), std::string::npos) << m.error();
  }
}

TEST(JsonWriter, SendsEachInvalidByteAsOneReplacementCharacter) {
  // "\xE2\x82" is a truncated three-byte sequence: two invalid bytes, two U+FFFD, as the column
  // model counts them.
  Json v = Json::object();
  v["text"] = std::string("a\xE2\x82x\xFF\"\n\x01");
  EXPECT_EQ(writeJson(v), "{\"text\":\"a\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD\\\"\\n\\u0001\"}");
  Json key = Json::object();
  key[std::string("k\xFF")] = 1;
  EXPECT_EQ(writeJson(key), "{\"k\xEF\xBF\xBD\":1}");
}

}  // namespace
}  // namespace lsp

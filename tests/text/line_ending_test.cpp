// Line endings: detection from the first break, the buffer's "\n" form, and writing back.
#include <gtest/gtest.h>

#include <string>

#include "text/buffer.h"

namespace textbuf {
namespace {

TEST(LineEnding, LoadAndSaveRoundTrip) {
  struct Case {
    const char* file;
    LineEnding ending;
    const char* held;   // what the buffer holds
    const char* saved;  // what is written back unchanged
  };
  const Case cases[] = {
      {"a\r\nb\r\n", LineEnding::CRLF, "a\nb\n", "a\r\nb\r\n"},
      {"a\nb\n", LineEnding::LF, "a\nb\n", "a\nb\n"},
      {"no break", LineEnding::LF, "no break", "no break"},
      {"", LineEnding::LF, "", ""},
      {"\r\n", LineEnding::CRLF, "\n", "\r\n"},
      {"\n\r\n", LineEnding::LF, "\n\r\n", "\n\r\n"},            // first break decides; bytes kept
      {"a\r\nb\nc\rd", LineEnding::CRLF, "a\nb\nc\rd", "a\r\nb\r\nc\rd"},  // lone CR kept, LF unified
      {"x\xff\r\n\xfe", LineEnding::CRLF, "x\xff\n\xfe", "x\xff\r\n\xfe"},
  };
  for (const Case& c : cases) {
    Buffer buf(c.file);
    EXPECT_EQ(buf.lineEnding(), c.ending) << c.file;
    EXPECT_EQ(buf.text(), c.held) << c.file;
    EXPECT_EQ(buf.fileText(), c.saved) << c.file;
  }
}

TEST(LineEnding, CrlfSaveNeverDoublesACarriageReturn) {
  Buffer buf("a\r\nb");
  buf.insert(ByteOffset{buf.size()}, "\r\nc\n");  // pasted text that still carries "\r\n"
  EXPECT_EQ(buf.fileText(), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(buf.lineCount(), 4);
  buf.reset("x\ny");
  EXPECT_EQ(buf.lineEnding(), LineEnding::LF);
  buf.setLineEnding(LineEnding::CRLF);
  EXPECT_EQ(buf.fileText(), "x\r\ny");
  EXPECT_EQ(buf.snapshot().lineEnding(), LineEnding::CRLF);
}

}  // namespace
}  // namespace textbuf

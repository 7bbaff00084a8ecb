// Offsets, lines and columns: multi-byte characters, surrogate pairs, invalid bytes, line ends and
// out-of-range input, including characters cut by the rope's chunk edges.
#include <gtest/gtest.h>

#include <string>

#include "support/utf8_cases.h"
#include "text/buffer.h"
#include "util/utf8.h"

namespace textbuf {
namespace {

// "ab\ncd": offset 4 is line 1, UTF-16 column 1; clamping at both ends.
TEST(Positions, OffsetToLineAndColumnClamps) {
  Buffer buf("ab\ncd");
  const Snapshot& s = buf.current();
  struct Case {
    int64_t offset;
    int64_t line, byteCol, utf16Col;
  };
  const Case cases[] = {{4, 1, 1, 1}, {2, 0, 2, 2}, {3, 1, 0, 0}, {99, 1, 2, 2}, {-5, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    LineByteColumn b = s.toLineByteColumn(ByteOffset{c.offset});
    LineUtf16Column u = s.toLineUtf16Column(ByteOffset{c.offset});
    EXPECT_EQ(b.line.value, c.line) << c.offset;
    EXPECT_EQ(b.column.value, c.byteCol) << c.offset;
    EXPECT_EQ(u.line.value, c.line) << c.offset;
    EXPECT_EQ(u.column.value, c.utf16Col) << c.offset;
  }
}

// Line 0 "é😀x" (é: 2 bytes, 😀: 4 bytes, 2 UTF-16 units), line 1 "\xff\x80z" (two invalid bytes).
TEST(Positions, ColumnsNeverSplitACharacter) {
  Buffer buf("\xc3\xa9\xf0\x9f\x98\x80x\n\xff\x80z");
  const Snapshot& s = buf.current();
  struct Case {
    int64_t offset;
    int64_t line, byteCol, utf16Col;
  };
  const Case cases[] = {
      {1, 0, 0, 0},  // inside é
      {2, 0, 2, 1},  // start of 😀
      {4, 0, 2, 1},  // inside 😀
      {6, 0, 6, 3},  // x
      {7, 0, 7, 4},  // line end
      {9, 1, 1, 1},  // a lone continuation byte is a character of its own
      {10, 1, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.toLineByteColumn(ByteOffset{c.offset}), (LineByteColumn{LineIndex{c.line}, ByteColumn{c.byteCol}}))
        << c.offset;
    EXPECT_EQ(s.toLineUtf16Column(ByteOffset{c.offset}), (LineUtf16Column{LineIndex{c.line}, Utf16Column{c.utf16Col}}))
        << c.offset;
  }
}

TEST(Positions, ColumnToOffsetClamps) {
  // Line 0: 😀 then x; line 1: "ab".
  Buffer buf("\xf0\x9f\x98\x80x\nab");
  const Snapshot& s = buf.current();
  struct Case {
    int64_t line, utf16Col, expected;
  };
  const Case utf16[] = {
      {0, 0, 0}, {0, 1, 0},  // inside the surrogate pair: the character's own offset
      {0, 2, 4}, {0, 3, 5}, {0, 9, 5},  // past the line end: the line end
      {1, 1, 7}, {5, 0, 8},             // past the last line: the end of the text
      {0, -3, 0}, {-1, 2, 0},
  };
  for (const Case& c : utf16) {
    EXPECT_EQ(s.fromLineUtf16Column(LineUtf16Column{LineIndex{c.line}, Utf16Column{c.utf16Col}}).value, c.expected)
        << c.line << ":" << c.utf16Col;
  }
  const Case bytes[] = {{0, 2, 0}, {0, 4, 4}, {0, 40, 5}, {1, 2, 8}, {2, 0, 8}};
  for (const Case& c : bytes) {
    EXPECT_EQ(s.fromLineByteColumn(LineByteColumn{LineIndex{c.line}, ByteColumn{c.utf16Col}}).value, c.expected)
        << c.line << ":" << c.utf16Col;
  }
}

TEST(Positions, LinesAndCharacterSteppingAtEdges) {
  Buffer buf("a\n\n\xe4\xb8\xad\xff");
  const Snapshot& s = buf.current();
  EXPECT_EQ(s.lineCount(), 3);
  EXPECT_EQ(s.lineText(LineIndex{1}), "");
  EXPECT_EQ(s.lineText(LineIndex{2}), "\xe4\xb8\xad\xff");
  EXPECT_EQ(s.lineEnd(LineIndex{0}).value, 1);
  EXPECT_EQ(s.lineStart(LineIndex{7}).value, 3);  // clamped to the last line
  EXPECT_EQ(s.lineOf(ByteOffset{100}).value, 2);
  // Forward: a, \n, \n, 中 (3 bytes), \xff, end; and back again.
  std::vector<int64_t> forward;
  for (ByteOffset o{0}; o < s.end(); o = s.nextChar(o)) forward.push_back(o.value);
  EXPECT_EQ(forward, (std::vector<int64_t>{0, 1, 2, 3, 6}));
  EXPECT_EQ(s.nextChar(ByteOffset{4}).value, 6);  // from inside 中
  EXPECT_EQ(s.prevChar(ByteOffset{6}).value, 3);
  EXPECT_EQ(s.prevChar(ByteOffset{7}).value, 6);
  EXPECT_EQ(s.prevChar(ByteOffset{0}).value, 0);
  EXPECT_EQ(s.charAt(ByteOffset{3}).cp, 0x4E2Du);
  EXPECT_FALSE(s.charAt(ByteOffset{6}).valid);
  EXPECT_EQ(s.charAt(ByteOffset{7}).len, 0u);  // at the end
  EXPECT_EQ(s.text(ByteOffset{5}, ByteOffset{1}), "");
  EXPECT_EQ(s.text(ByteOffset{-3}, ByteOffset{2}), "a\n");
}

TEST(Positions, EmptyText) {
  Buffer buf;
  const Snapshot& s = buf.current();
  EXPECT_EQ(s.lineCount(), 1);
  EXPECT_EQ(s.lineText(LineIndex{0}), "");
  EXPECT_EQ(s.toLineUtf16Column(ByteOffset{3}), (LineUtf16Column{}));
  EXPECT_EQ(s.fromLineUtf16Column(LineUtf16Column{LineIndex{2}, Utf16Column{2}}).value, 0);
  EXPECT_EQ(s.nextChar(ByteOffset{0}).value, 0);
  EXPECT_FALSE(s.chunks(ByteOffset{0}).valid());
}

// Every offset's expected position, from decoding the whole text in one piece: the start of the
// character that holds it, its line, byte column and UTF-16 column.
struct Expected {
  int64_t charStart, line, byteCol, utf16Col, rawCol;  // rawCol: the column before snapping
};

std::vector<Expected> decodeAll(const std::string& text) {
  std::vector<Expected> out(text.size() + 1);
  int64_t line = 0, lineStart = 0, units = 0;
  size_t i = 0;
  while (i < text.size()) {
    util::utf8::Decoded c = util::utf8::decode(text, i);
    for (size_t k = 0; k < c.len; ++k) {
      int64_t at = static_cast<int64_t>(i + k);
      out[static_cast<size_t>(at)] = Expected{static_cast<int64_t>(i), line, static_cast<int64_t>(i) - lineStart, units, at - lineStart};
    }
    i += c.len;
    if (text[i - 1] == '\n') {
      ++line;
      lineStart = static_cast<int64_t>(i);
      units = 0;
    } else {
      units += static_cast<int64_t>(util::utf8::utf16Units(c));
    }
  }
  int64_t end = static_cast<int64_t>(text.size());
  out[text.size()] = Expected{end, line, end - lineStart, units, end - lineStart};
  return out;
}

// Mixed characters (2 to 4 bytes, invalid and cut-off sequences) on one very long line and on many short
// ones span many chunks, so characters and lines are cut by chunk edges; every offset must map as
// decoding the text in one piece says, and back.
TEST(Positions, EveryOffsetAcrossChunkEdges) {
  const char* pieces[] = {"a", "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\xff", "\xe2\x82", "b"};
  std::string text = "x\n";
  for (int i = 0; text.size() < 7000; ++i) text += pieces[(i * 7 + i / 3) % 7];
  text += "\n";
  for (int i = 0; text.size() < 24000; ++i) {
    text += pieces[(i * 5 + i / 4) % 7];
    if (i % 23 == 0) text += "\n";
  }
  Buffer buf(text);
  const Snapshot& s = buf.current();
  ASSERT_FALSE(s.root()->leaf);
  std::vector<Expected> want = decodeAll(text);
  for (size_t o = 0; o <= text.size(); ++o) {
    ByteOffset at{static_cast<int64_t>(o)};
    const Expected& e = want[o];
    ASSERT_EQ(s.snapToCharStart(at).value, e.charStart) << o;
    ASSERT_EQ(s.toLineByteColumn(at), (LineByteColumn{LineIndex{e.line}, ByteColumn{e.byteCol}})) << o;
    LineUtf16Column u = s.toLineUtf16Column(at);
    ASSERT_EQ(u, (LineUtf16Column{LineIndex{e.line}, Utf16Column{e.utf16Col}})) << o;
    ASSERT_EQ(s.fromLineUtf16Column(u).value, e.charStart) << o;
    ASSERT_EQ(s.fromLineByteColumn(LineByteColumn{LineIndex{e.line}, ByteColumn{e.rawCol}}).value, e.charStart) << o;
  }
}

// The shared table of tricky bytes, read through the buffer: every line is a case after a few
// letters, and a long line holds them all, so chunk edges fall inside their characters at many
// places. Characters, steps, snapping and UTF-16 columns agree with the table.
TEST(Positions, TrickyBytesReadAsTheTableSays) {
  struct Line {
    std::string bytes;
    std::vector<utf8_cases::Char> chars;
    void add(const std::string& b, const std::vector<utf8_cases::Char>& c) {
      bytes += b;
      chars.insert(chars.end(), c.begin(), c.end());
    }
  };
  std::vector<Line> lines;
  for (int round = 0; round < 3; ++round) {
    for (size_t pad = 0; pad < 7; ++pad) {
      for (const utf8_cases::Case& c : utf8_cases::cases()) {
        Line l;
        l.add(std::string(pad, 'a'), std::vector<utf8_cases::Char>(pad, utf8_cases::Char{'a', 1}));
        l.add(c.bytes, c.chars);
        lines.push_back(std::move(l));
      }
    }
  }
  Line whole;
  for (int k = 0; k < 40; ++k) {
    for (const utf8_cases::Case& c : utf8_cases::cases()) whole.add(c.bytes, c.chars);
  }
  lines.push_back(whole);
  std::string text;
  for (const Line& l : lines) text += l.bytes + "\n";
  Buffer buf(text);
  const Snapshot& s = buf.current();
  ASSERT_FALSE(s.root()->leaf);

  int64_t start = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    const Line& l = lines[n];
    const LineIndex line{static_cast<int64_t>(n)};
    int64_t at = start, units = 0;
    for (const utf8_cases::Char& c : l.chars) {
      const ByteOffset o{at};
      auto d = s.charAt(o);
      ASSERT_EQ(d.cp, c.cp) << "line " << n << " offset " << at;
      ASSERT_EQ(d.len, c.len) << "line " << n << " offset " << at;
      ASSERT_EQ(s.nextChar(o).value, at + static_cast<int64_t>(c.len)) << at;
      ASSERT_EQ(s.prevChar(o + static_cast<int64_t>(c.len)).value, at) << at;
      for (size_t k = 1; k < c.len; ++k) ASSERT_EQ(s.snapToCharStart(o + static_cast<int64_t>(k)).value, at) << at;
      ASSERT_EQ(s.toLineUtf16Column(o), (LineUtf16Column{line, Utf16Column{units}})) << "line " << n << " offset " << at;
      ASSERT_EQ(s.fromLineUtf16Column(LineUtf16Column{line, Utf16Column{units}}).value, at) << "line " << n;
      if (c.utf16Units() == 2) {  // a column between the two halves of a surrogate pair
        ASSERT_EQ(s.fromLineUtf16Column(LineUtf16Column{line, Utf16Column{units + 1}}).value, at) << "line " << n;
      }
      units += static_cast<int64_t>(c.utf16Units());
      at += static_cast<int64_t>(c.len);
    }
    ASSERT_EQ(at, start + static_cast<int64_t>(l.bytes.size()));
    ASSERT_EQ(s.toLineUtf16Column(ByteOffset{at}), (LineUtf16Column{line, Utf16Column{units}})) << "line " << n;
    start = at + 1;
  }
}

TEST(Positions, ChunkCursorWalksBothWays) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "row " + std::to_string(i) + "\n";
  Buffer buf(text);
  const Snapshot& s = buf.current();
  rope::ChunkCursor cur = s.chunks(ByteOffset{0});
  std::string forward;
  do forward += cur.chunk();
  while (cur.next());
  EXPECT_EQ(forward, text);
  std::string backward;
  do backward.insert(0, cur.chunk());
  while (cur.prev());
  EXPECT_EQ(backward, text);
  std::string part;
  s.forEachChunk(ByteOffset{5000}, ByteOffset{9000}, [&](std::string_view c) {
    part += c;
    return true;
  });
  EXPECT_EQ(part, text.substr(5000, 4000));
}

}  // namespace
}  // namespace textbuf

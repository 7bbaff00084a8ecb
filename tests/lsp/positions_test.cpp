// Byte offsets <-> LSP positions, UTF-16 columns and the single-range diff.
#include "lsp/positions.h"

#include <gtest/gtest.h>

#include "lsp/json_text.h"
#include "support/utf8_cases.h"

namespace lsp {
namespace {

const std::string kWide = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units

struct OffsetCase {
  std::string text;
  int64_t offset;
  Position want;
};

TEST(Positions, OffsetToPosition) {
  const OffsetCase cases[] = {
      {"ab\ncd", 4, {1, 1}},
      {"ab\ncd", 99, {1, 2}},   // past the end clamps to the end
      {"ab\ncd", -3, {0, 0}},   // negative clamps to the start
      {"ab\ncd", 3, {1, 0}},
      {"s = \"\xC3\xA9" + kWide + "\"; y = f(s)", 20, {0, 17}},
      {kWide + "x", 4, {0, 2}},
      {"a\xFF" "b", 2, {0, 2}},  // an invalid byte counts one unit
      {"\xC3\xA9", 1, {0, 1}},   // an offset inside a character counts its bytes as invalid
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OffsetToPosition(c.text, {c.offset}), c.want) << c.text << " @" << c.offset;
  }
}

struct PositionCase {
  std::string text;
  Position pos;
  int64_t want;
};

TEST(Positions, PositionToOffset) {
  const std::string line = "s = \"\xC3\xA9" + kWide + "\"; y = f(s)";
  const PositionCase cases[] = {
      {line, {0, 17}, 20},
      {line, {0, 4294967295LL}, static_cast<int64_t>(line.size())},  // "end of line" from servers
      {line + "\nnext", {0, 4294967295LL}, static_cast<int64_t>(line.size())},
      {kWide + "x", {0, 2}, 4},
      {kWide + "x", {0, 1}, 0},  // inside the surrogate pair: the character's own start
      {kWide + "x", {0, 3}, 5},
      {kWide + "x", {0, 7}, 5},
      {"ab\ncd", {5, 0}, 5},      // a line beyond the text gives its length
      {"ab\ncd", {1, -4}, 3},     // a negative column is the line start
      {"ab\r\ncd", {0, 9}, 3},    // the CR belongs to the line; the LF does not
      {"a\xFF" "b", {0, 2}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PositionToOffset(c.text, c.pos).v, c.want) << c.text << " " << c.pos.Line << ":" << c.pos.Character;
  }
}

TEST(Positions, Utf16ColumnsOfOneLine) {
  EXPECT_EQ(UTF16ToByte("h\xC3\xA9llo", {2}).v, 3);
  EXPECT_EQ(UTF16ToByte("abc", {0}).v, 0);
  EXPECT_EQ(UTF16ToByte("abc", {-1}).v, 0);
  EXPECT_EQ(UTF16ToByte("abc", {10}).v, 3);
  EXPECT_EQ(UTF16Len("\xC3\xA9" + kWide + "\xFF"), 4);
  EXPECT_EQ(UTF16Len(""), 0);
}

struct DiffCase {
  std::string from, to;
  Position start, end;
  std::string text;
};

// The shared table of tricky bytes on the wire: positions count the characters the table lists, and
// the text sent holds one U+FFFD per invalid byte, so the server counts the same columns.
TEST(Positions, TrickyBytesCountAsTheTableSays) {
  for (const utf8_cases::Case& c : utf8_cases::cases()) {
    SCOPED_TRACE(c.what);
    const std::string text = "x\n" + c.bytes + "\n";
    const std::vector<size_t> stops = c.boundaries();
    const std::vector<size_t> cols = c.utf16Columns();
    EXPECT_EQ(UTF16Len(c.bytes), static_cast<int64_t>(cols.back()));
    for (size_t k = 0; k < stops.size(); ++k) {
      const int64_t col = static_cast<int64_t>(cols[k]), at = static_cast<int64_t>(stops[k]);
      EXPECT_EQ(OffsetToPosition(text, {2 + at}), (Position{1, col}));
      EXPECT_EQ(PositionToOffset(text, Position{1, col}).v, 2 + at);
      EXPECT_EQ(UTF16ToByte(c.bytes, {col}).v, at);
      if (k + 1 < stops.size() && c.chars[k].utf16Units() == 2) {
        EXPECT_EQ(UTF16ToByte(c.bytes, {col + 1}).v, at);
      }
    }
    EXPECT_EQ(writeJson(Json(c.bytes)), "\"" + c.repaired() + "\"");
    // What the server sends back is read the same way.
    EXPECT_EQ(repairJsonText("\"" + c.bytes + "\""), "\"" + c.repaired() + "\"");
  }
}

TEST(Positions, DiffChangeGivesOneRange) {
  const DiffCase cases[] = {
      {"abc", "abXc", {0, 2}, {0, 2}, "X"},
      {"aXc", "ac", {0, 1}, {0, 2}, ""},
      {"line1\nline2\n", "line1\nline2\nline3\n", {2, 0}, {2, 0}, "line3\n"},
      {"aaa", "aa", {0, 2}, {0, 3}, ""},  // the suffix never reaches into the prefix
      {kWide + "a", kWide + "b", {0, 2}, {0, 3}, "b"},
      // Characters differing only in their last byte are replaced whole, never split.
      {"x\xC3\xA9y", "x\xC3\xA8y", {0, 1}, {0, 2}, "\xC3\xA8"},
      {"", "new", {0, 0}, {0, 0}, "new"},
      {"old", "", {0, 0}, {0, 3}, ""},
  };
  for (const auto& c : cases) {
    TextChange d = DiffChange(c.from, c.to);
    EXPECT_TRUE(d.Changed);
    EXPECT_EQ(d.Start, c.start) << c.from << " -> " << c.to;
    EXPECT_EQ(d.End, c.end) << c.from << " -> " << c.to;
    EXPECT_EQ(d.Text, c.text) << c.from << " -> " << c.to;
    // Applying the change to the old text yields the new one.
    std::string applied = c.from;
    auto s = PositionToOffset(c.from, d.Start).v, e = PositionToOffset(c.from, d.End).v;
    applied.replace(static_cast<size_t>(s), static_cast<size_t>(e - s), d.Text);
    EXPECT_EQ(applied, c.to);
  }
  EXPECT_FALSE(DiffChange("same", "same").Changed);
}

}  // namespace
}  // namespace lsp

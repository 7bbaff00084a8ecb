// The editor's pure helpers: columns, inline gaps, word jumps, soft wrap, row map, fold ranges, search and
// replacement templates, comment edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/editor/comments.h"
#include "ui/editor/find.h"
#include "ui/editor/folding.h"
#include "ui/editor/indent_guides.h"
#include "ui/editor/inline_gaps.h"
#include "ui/editor/row_map.h"
#include "ui/editor/text_metrics.h"
#include "ui/editor/words.h"
#include "ui/editor/wrap.h"

namespace ui::editor {
namespace {

class VectorLines : public LineSource {
 public:
  explicit VectorLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  int64_t lineCount() const override { return static_cast<int64_t>(lines_.size()); }
  std::string_view line(int64_t i) const override { return lines_[static_cast<size_t>(i)]; }

 private:
  std::vector<std::string> lines_;
};

TEST(TextMetrics, ColumnsOfTabsWideAndInvalidBytes) {
  struct Case {
    std::string line;
    size_t byte;
    int col;
  };
  const Case cases[] = {
      {"abc", 2, 2},     {"\tx", 1, 4},           {"a\tx", 2, 4},        {"abcd\tx", 5, 8},
      {"中x", 3, 2},     {"中文x", 6, 4},         {"a\xFF" "b", 2, 2},   {"\xF0\x9F\x98\x80" "x", 4, 2},
      {"，x", 3, 2},  // full-width comma
  };
  for (const auto& c : cases) EXPECT_EQ(columnOf(c.line, c.byte, 4), c.col) << c.line;
  // A column inside a wide character or a tab snaps to a boundary, never inside.
  EXPECT_EQ(byteAtColumn("中文", 1, 4, ColumnSnap::Before), 0u);
  EXPECT_EQ(byteAtColumn("中文", 3, 4, ColumnSnap::Before), 3u);
  EXPECT_EQ(byteAtColumn("\tx", 3, 4, ColumnSnap::Nearest), 1u);
  EXPECT_EQ(byteAtColumn("\tx", 1, 4, ColumnSnap::Nearest), 0u);
  EXPECT_EQ(byteAtColumn("ab", 9, 4, ColumnSnap::Nearest), 2u);
}

TEST(InlineGaps, CellsAndHitTestsAroundGaps) {
  // "a\tb中c" with a gap of 3 cells before the tab and one of 2 at the end:
  // a | gap(1..3) | tab (text column 1 to 4, drawn 4..6) | b 7 | 中 8..9 | c 10 | gap 11..12
  const std::string row = "a\tb\xE4\xB8\xAD" "c";
  const std::vector<InlineGap> gaps = {{1, 3}, {row.size(), 2}};
  struct CellCase {
    size_t byte;
    int before, after;
  };
  const CellCase cells[] = {{0, 0, 0}, {1, 1, 4}, {2, 7, 7}, {3, 8, 8}, {6, 10, 10}, {7, 11, 13}};
  for (const auto& c : cells) {
    EXPECT_EQ(cellOf(row, c.byte, 4, gaps, GapSide::Before), c.before) << c.byte;
    EXPECT_EQ(cellOf(row, c.byte, 4, gaps, GapSide::After), c.after) << c.byte;
  }
  EXPECT_EQ(rowCells(row, 4, gaps), 13);
  struct HitCase {
    float cell;
    size_t nearest, character;
  };
  const HitCase hits[] = {
      {0.2f, 0, 0}, {0.7f, 1, 0},   // inside "a"
      {1.0f, 1, 1}, {3.9f, 1, 1},   // inside the gap: its offset from either side
      {4.5f, 1, 1}, {5.5f, 2, 1},   // the tab drawn after the gap
      {8.9f, 3, 3}, {9.1f, 6, 3},   // the wide character
      {11.5f, 7, 7}, {40, 7, 7},    // the trailing gap and past the end
  };
  for (const auto& h : hits) {
    EXPECT_EQ(byteAtCell(row, h.cell, 4, gaps, CellSnap::Nearest), h.nearest) << h.cell;
    EXPECT_EQ(byteAtCell(row, h.cell, 4, gaps, CellSnap::Character), h.character) << h.cell;
  }
  // Without gaps the hit test agrees with the column helper.
  for (int col = 0; col < 12; ++col)
    EXPECT_EQ(byteAtCell(row, static_cast<float>(col), 4, {}, CellSnap::Nearest),
              byteAtColumn(row, col, 4, ColumnSnap::Nearest)) << col;
  // A gap at a wrap point starts the next row; the last row keeps the one at its end.
  const std::vector<InlineGap> line = {{0, 1}, {4, 2}, {8, 3}};
  EXPECT_EQ(rowGaps(line, 0, 4, false).size(), 1u);
  const auto second = rowGaps(line, 4, 8, true);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].byte, 0u);
  EXPECT_EQ(second[1].byte, 4u);
}

TEST(IndentGuides, BlankLinesAndTheCaretsBlock) {
  const VectorLines src({
      "func f() {",       // 0
      "\tif x {",         // 1
      "\t\ta()",          // 2
      "",                 // 3: between two lines at 8 cells
      "\t\tb()",          // 4
      "\t}",              // 5
      "",                 // 6: between 4 and 0
      "}",                // 7
  });
  const int indents[] = {0, 4, 8, 8, 8, 4, 0, 0};
  for (int64_t l = 0; l < 8; ++l) EXPECT_EQ(guideIndent(src, l, 4), indents[l]) << l;
  struct Case {
    int64_t caret;
    ActiveGuide guide;
  };
  const Case cases[] = {
      {0, {0, 1, 5}},  // a header: the guide of its body (the blank line 6 leads out of it)
      {1, {4, 2, 4}},  // "if x {" opens the deeper block
      {3, {4, 2, 4}},  // a blank line inside that block
      {5, {0, 1, 5}},  // "}" closing the inner block sits in the outer one
      {7, {}},         // top level: none
  };
  for (const Case& c : cases) EXPECT_EQ(activeGuide(src, c.caret, 4), c.guide) << c.caret;
}

// A long stretch of blank lines inside a block: every one of them looks for its neighbours, but the
// active guide and a screen of guides read each line about once.
TEST(IndentGuides, BlankStretchIsReadOnce) {
  std::vector<std::string> lines = {"func f() {", "\tif x {", "\t\ta()"};
  for (int k = 0; k < 150; ++k) lines.push_back(k == 75 ? "\t\tb()" : "");
  lines.insert(lines.end(), {"\t\tc()", "\t}", "}"});
  struct CountingLines : VectorLines {
    using VectorLines::VectorLines;
    mutable int64_t reads = 0;
    std::string_view line(int64_t i) const override {
      ++reads;
      return VectorLines::line(i);
    }
  } src(lines);
  EXPECT_EQ(activeGuide(src, 40, 4), (ActiveGuide{4, 2, 153}));
  EXPECT_LE(src.reads, src.lineCount());
  src.reads = 0;
  const LineIndents indents(src, 4);
  for (int64_t l = 20; l < 80; ++l) EXPECT_EQ(guideIndent(indents, l), 8) << l;
  EXPECT_LE(src.reads, src.lineCount());
}

TEST(Words, JumpsAndRuns) {
  struct Case {
    std::string line;
    size_t at;
    size_t right;
  };
  const Case cases[] = {
      {"foo bar", 0, 3}, {"foo bar", 3, 7}, {"foo.bar()", 3, 4}, {"  x", 0, 3},
      {"a_b1 c", 0, 4},  {"中文 ab", 0, 6}, {"foo  bar", 8, 8},  {"x = y;", 5, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(wordRight(c.line, c.at), c.right) << c.line << " @" << c.at;
  EXPECT_EQ(wordLeft("foo bar", 7), 4u);
  EXPECT_EQ(wordLeft("foo bar", 4), 0u);
  EXPECT_EQ(wordLeft("x = y;", 6), 5u);
  EXPECT_EQ(wordLeft("a  (b", 3), 0u);
  EXPECT_EQ(runAt("foo  bar", 4), (ByteSpan{3, 5}));
  EXPECT_EQ(runAt("foo bar", 7), (ByteSpan{4, 7}));
  EXPECT_EQ(findWordAt("foo+bar", 3), (ByteSpan{0, 3}));
  EXPECT_EQ(findWordAt("foo+bar", 4), (ByteSpan{4, 7}));
  EXPECT_FALSE(findWordAt("a + b", 2).has_value());
}

TEST(Wrap, BreaksAfterBlanksOrInsideLongWords) {
  struct Case {
    std::string line;
    int cols;
    std::vector<uint32_t> starts;
  };
  const Case cases[] = {
      {"short", 10, {0}},
      {"aaaa bbbb cccc", 10, {0, 10}},
      {"aaaa bbbb cccc", 9, {0, 10}},  // "aaaa bbbb" fills 9 cells exactly
      {"aaaa bbbb cccc", 8, {0, 5, 10}},
      {"abcdefghijkl", 5, {0, 5, 10}},
      {"中文中文中文", 5, {0, 6, 12}},  // two wide characters per row of 5 cells
      {"ab    ", 2, {0}},                 // blanks hang at the end of the row
      {"anything", 0, {0}},               // no wrap
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wrapLine(c.line, 4, c.cols), c.starts) << c.line << " / " << c.cols;
    EXPECT_EQ(wrapRowCount(c.line, 4, c.cols), c.starts.size()) << c.line;
  }
  // Inline gaps take cells in the row of the character after them.
  struct GapCase {
    std::string line;
    std::vector<InlineGap> gaps;
    int cols;
    std::vector<uint32_t> starts;
  };
  const GapCase gapCases[] = {
      {"ab cd", {{2, 4}}, 10, {0}},               // 9 cells fit
      {"ab cd", {{2, 6}}, 10, {0, 3}},            // 11 do not: "cd" moves on
      {"abcdefgh", {{4, 2}}, 6, {0, 4}},          // the gap starts the next row with "efgh"
      {"aaaa bb", {{7, 5}}, 8, {0}},              // a gap at the end hangs
      {"aaa bbb ccc", {{5, 2}, {9, 2}}, 8, {0, 4, 8}},  // each gap pushes its word to the next row
  };
  for (const auto& c : gapCases) {
    EXPECT_EQ(wrapLine(c.line, 4, c.cols, c.gaps), c.starts) << c.line << " / " << c.cols;
    EXPECT_EQ(wrapRowCount(c.line, 4, c.cols, c.gaps), c.starts.size()) << c.line;
  }
}

TEST(RowMapTest, PrefixSumsWithHiddenAndWrappedLines) {
  RowMap m;
  m.reset(5);
  EXPECT_EQ(m.totalRows(), 5);
  EXPECT_EQ(m.lineOfRow(3).line, 3);
  m.assign({1, 3, 0, 0, 2});
  EXPECT_EQ(m.totalRows(), 6);
  EXPECT_EQ(m.rowOfLine(4), 4);
  EXPECT_EQ(m.lineOfRow(2).line, 1);
  EXPECT_EQ(m.lineOfRow(2).sub, 1u);
  EXPECT_EQ(m.lineOfRow(4).line, 4);  // hidden lines 2 and 3 are skipped
  EXPECT_EQ(m.lineOfRow(99).line, 4);
  m.splice(1, 1, {1, 1});  // the wrapped line became two plain lines
  EXPECT_EQ(m.lineCount(), 6);
  EXPECT_EQ(m.totalRows(), 5);
  m.set(0, 4);
  EXPECT_EQ(m.rowOfLine(1), 4);
}

TEST(Folding, BracketsAndIndentation) {
  const VectorLines src({
      "func f() {",     // 0
      "\tif x {",       // 1
      "\t\ty()",        // 2
      "\t}",            // 3
      "}",              // 4
      "def g():",       // 5
      "    a = '{'",    // 6  a bracket in quotes does not count
      "",               // 7
      "    b",          // 8
      "c = [1,",        // 9
      "  2]",           // 10
      "{",              // 11
      "}",              // 12
  });
  EXPECT_EQ(findFoldAt(src, 0, 4), (FoldLines{0, 3}));
  EXPECT_EQ(findFoldAt(src, 1, 4), (FoldLines{1, 2}));
  EXPECT_EQ(findFoldAt(src, 5, 4), (FoldLines{5, 8}));
  EXPECT_FALSE(findFoldAt(src, 9, 4).has_value());  // closes on the next line: nothing to hide
  EXPECT_FALSE(findFoldAt(src, 11, 4).has_value());
  EXPECT_FALSE(findFoldAt(src, 2, 4).has_value());
  EXPECT_EQ(findEnclosingFold(src, 2, 4, 100), (FoldLines{1, 2}));
  EXPECT_EQ(findEnclosingFold(src, 6, 4, 100), (FoldLines{5, 8}));
  EXPECT_TRUE(looksFoldable(src, 0, 4));
  EXPECT_FALSE(looksFoldable(src, 11, 4));
  EXPECT_EQ(findAllFolds(src, 4), (std::vector<FoldLines>{{0, 3}, {1, 2}, {5, 8}}));
}

TEST(Find, LiteralRegexWholeWordAndTemplates) {
  auto f = Finder::compile({.text = "a.c", .matchCase = false, .wholeWord = false, .regex = false});
  ASSERT_TRUE(f);
  EXPECT_EQ((*f)->findAll("abc a.c A.C", 10), (std::vector<Match>{{4, 7}, {8, 11}}));
  auto r = Finder::compile({.text = "(\\w+)=(\\w+)", .matchCase = true, .wholeWord = false, .regex = true});
  ASSERT_TRUE(r);
  const std::string text = "x=1 yy=22";
  const auto ms = (*r)->findAll(text, 10);
  ASSERT_EQ(ms.size(), 2u);
  EXPECT_EQ((*r)->replacementFor(text, ms[1], "$2=$1 \\1 $$ \\\\"), "22=yy yy $ \\");
  // Empty matches are skipped rather than looping.
  auto e = Finder::compile({.text = "x*", .matchCase = true, .wholeWord = false, .regex = true});
  ASSERT_TRUE(e);
  EXPECT_EQ((*e)->findAll("axxb", 10), (std::vector<Match>{{1, 3}}));
  // Unicode case folding applies to literal searches.
  auto u = Finder::compile({.text = "straße", .matchCase = false, .wholeWord = true, .regex = false});
  ASSERT_TRUE(u);
  EXPECT_EQ((*u)->findAll("STRASSE STRAßE straßenbahn", 10).size(), 1u);
  EXPECT_FALSE(Finder::compile({.text = "(", .matchCase = false, .wholeWord = false, .regex = true}));
}

TEST(Comments, BlockToggleCases) {
  struct Case {
    std::string text;
    size_t start, end;
    std::string after;
    size_t selStart, selEnd;
  };
  const Case cases[] = {
      {"{# a #}", 0, 7, "a", 0, 1},         // unwrap the selected comment, spaces too
      {"{#a#}", 0, 5, "a", 0, 1},           // same without spaces
      {"{# a #}", 3, 4, "a", 0, 1},         // only the letter inside: unwrap around it
      {"ab\n\n", 0, 4, "{# ab #}\n\n", 3, 5},  // trailing blank lines are not wrapped
      {"xy", 1, 1, "x{#  #}y", 4, 4},       // an empty range wraps at its place
  };
  for (const auto& c : cases) {
    const auto r = blockCommentEdits(c.text, c.start, c.end, "{#", "#}");
    ASSERT_TRUE(r) << c.text;
    std::string out = c.text;
    for (auto it = r->edits.rbegin(); it != r->edits.rend(); ++it) out.replace(it->from, it->to - it->from, it->text);
    EXPECT_EQ(out, c.after) << c.text;
    EXPECT_EQ(r->selStart, c.selStart) << c.text;
    EXPECT_EQ(r->selEnd, c.selEnd) << c.text;
  }
  EXPECT_FALSE(blockCommentEdits("x", 0, 1, "", "#}"));
  const VectorLines src({"  a", "", "    b"});
  EXPECT_EQ(lineCommentEdits(src, 0, 2, "#", 4),
            (std::vector<LineEdit>{{0, 2, 0, "# "}, {2, 2, 0, "# "}}));
}

}  // namespace
}  // namespace ui::editor

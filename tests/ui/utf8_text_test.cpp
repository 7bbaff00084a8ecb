// The shared table of tricky bytes as the views see them: the editor's column metrics, the code
// points the fonts are asked for, and the toolkit's text, which measures as its repaired form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/utf8_cases.h"
#include "ui/editor/text_metrics.h"
#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/testhost.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using utf8_cases::Case;

TEST(Utf8Text, EditorColumnsStepByTheTablesCharacters) {
  constexpr int kTab = 4;
  for (const Case& c : utf8_cases::cases()) {
    SCOPED_TRACE(c.what);
    const std::vector<size_t> stops = c.boundaries();
    int cells = 0;
    for (size_t k = 0; k < c.chars.size(); ++k) {
      EXPECT_EQ(editor::columnOf(c.bytes, stops[k], kTab), cells);
      EXPECT_EQ(editor::byteAtColumn(c.bytes, cells, kTab, editor::ColumnSnap::Before), stops[k]);
      cells += c.chars[k].invalid() ? 1 : editor::charCells(c.chars[k].cp);
    }
    EXPECT_EQ(editor::lineCells(c.bytes, kTab), cells);
  }
}

TEST(Utf8Text, FontsAreAskedForTheTablesCharacters) {
  for (const Case& c : utf8_cases::cases()) {
    std::vector<char32_t> want;
    for (const utf8_cases::Char& ch : c.chars) {
      if (ch.cp >= 0x20 && ch.cp <= 0xFFFF) want.push_back(ch.cp);
    }
    EXPECT_EQ(fonts::glyphCodePoints(c.bytes), want) << c.what;
  }
}

// ImGui's own decoder swallows the bytes after a cut character and stops at a stray continuation
// byte; the toolkit's text must never show or measure less than the repaired text.
TEST(Utf8Text, ToolkitTextMeasuresAsItsRepairedForm) {
  TestHost host;
  host.frame();
  for (const Case& c : utf8_cases::cases()) {
    const float raw = measureNode(text(c.bytes), kUnbounded).w;
    const float repaired = measureNode(text(c.repaired()), kUnbounded).w;
    EXPECT_EQ(raw, repaired) << c.what;
  }
}

}  // namespace
}  // namespace ui

// The shared table of tricky bytes as the views see them: the editor's column metrics, the code
// points the fonts are asked for, the toolkit's text, which measures as its repaired form, and the
// language layer's pointer hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/utf8_cases.h"
#include "ui/editor/editor_harness.h"
#include "ui/editor/language_layer.h"
#include "ui/editor/text_metrics.h"
#include "ui/fonts.h"
#include "ui/probe.h"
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

// The language layer's pointer hit test (context menu, hover) steps over a row as the decoder does:
// a stray continuation byte is a character of its own (one cell), not part of the one before it.
TEST(Utf8Text, PointerOverAStrayByteFindsThatByte) {
  editor_test::Harness h("|\xC3\xA9\x80\x80x\n", 800, 300);  // é, two stray bytes, x: cells 0 to 3
  editor::LanguageLayer layer(h.ed);
  std::vector<int64_t> asked;
  editor::LanguageHooks hooks;
  hooks.contextMenu = [&](textbuf::ByteOffset at) { asked.push_back(at.value); };
  layer.setHooks(std::move(hooks));
  h.host.frame();
  const auto row = probe::findId("line:0:0")->rect;
  const float charW = h.ed.charWidth();
  h.host.click(row.x + charW * 2.5f, row.y + 4, MouseButton::Right);  // the second stray byte
  h.host.frame();
  EXPECT_EQ(asked, (std::vector<int64_t>{3}));
}

}  // namespace
}  // namespace ui

// Behaviour of the editor view beyond single key presses: folds across edits, find and replace,
// read-only mode, IME pre-edit, mouse gestures, scrolling limits, the key filter, comment toggles.
#include <SDL_events.h>
#include <gtest/gtest.h>

#include <cstring>

#include "editor_harness.h"
#include "ui/clipboard.h"
#include "ui/editor/text_input.h"
#include "ui/probe.h"

namespace editor_test {
namespace {

using textbuf::ByteOffset;
using ui::editor::EditorCommand;
using ui::editor::KeyChord;
using ui::editor::KeyResult;

const ui::probe::Item* caretItem() { return ui::probe::findRole("caret", ""); }

// The caret's x for a caret at `at` (draws a frame).
float caretX(Harness& h, int64_t at) {
  h.ed.setCaret(ByteOffset{at});
  h.host.frame();
  const auto* c = caretItem();
  return c ? c->rect.x : -1;
}

const char* kGo =
    "package main\n"         // 0
    "\n"                     // 1
    "func main() {\n"        // 2
    "\tif true {\n"          // 3
    "\t\tprintln(\"hi\")\n"  // 4
    "\t}\n"                  // 5
    "}\n"                    // 6
    "// end\n";              // 7

TEST(EditorFold, FoldSurvivesEditAboveAndDropsWhenItsLinesChange) {
  Harness h("|");
  h.ed.setText(kGo);
  h.ed.setCaret(ByteOffset{15});  // on "func main() {"
  h.host.frame();
  ASSERT_TRUE(h.ed.run(EditorCommand::ToggleFold));
  h.host.frame();
  using Folds = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(h.ed.foldedLines(), (Folds{{2, 5}}));
  // Down from the header skips the hidden lines.
  h.run("Down");
  EXPECT_EQ(h.ed.buffer().current().lineOf(h.ed.caret()).value, 6);

  // Two lines typed above the fold move it down and keep it folded.
  h.ed.setCaret(ByteOffset{0});
  h.run("Enter Enter");
  h.host.frame();
  EXPECT_EQ(h.ed.foldedLines(), (Folds{{4, 7}}));
  // Typing on the header line keeps the fold too.
  h.ed.setCaret(h.ed.buffer().current().lineEnd(textbuf::LineIndex{4}));
  h.run("'x'");
  EXPECT_EQ(h.ed.foldedLines(), (Folds{{4, 7}}));

  // Editing inside the hidden lines (here through the app's buffer) unfolds.
  const ByteOffset inside = h.ed.buffer().current().lineStart(textbuf::LineIndex{6});
  h.ed.buffer().insert(inside, "z");
  h.host.frame();
  EXPECT_TRUE(h.ed.foldedLines().empty());
}

TEST(EditorFold, FoldSurvivesReplaceAllElsewhere) {
  Harness h("|");
  std::string text = "x x x x x x x x x x x x\n";
  text += kGo;
  text += "x x x x x x x x x x x x\n";
  h.ed.setText(text);
  h.ed.setCaret(h.ed.buffer().current().lineStart(textbuf::LineIndex{3}));
  h.host.frame();
  ASSERT_TRUE(h.ed.run(EditorCommand::ToggleFold));
  h.ed.setFindQuery({.text = "x", .matchCase = true, .wholeWord = true, .regex = false});
  h.ed.setReplaceText("yy");
  EXPECT_EQ(h.ed.replaceAll(), 24u);
  h.host.frame();
  using Folds = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(h.ed.foldedLines(), (Folds{{3, 6}}));
  EXPECT_EQ(h.ed.buffer().current().lineText(textbuf::LineIndex{3}), "func main() {");
}

TEST(EditorFold, FoldAllUnfoldAllAndCaretInsideUnfolds) {
  Harness h("|");
  h.ed.setText(kGo);
  h.host.frame();
  ASSERT_TRUE(h.ed.run(EditorCommand::FoldAll));
  using Folds = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(h.ed.foldedLines(), (Folds{{2, 5}, {3, 4}}));
  const float folded = h.ed.contentHeight();
  // Putting the caret inside a fold opens what hides it.
  h.ed.setCaret(h.ed.buffer().current().lineStart(textbuf::LineIndex{4}));
  h.host.frame();
  EXPECT_TRUE(h.ed.foldedLines().empty());
  EXPECT_GT(h.ed.contentHeight(), folded);
  h.ed.run(EditorCommand::FoldAll);
  ASSERT_TRUE(h.ed.run(EditorCommand::UnfoldAll));
  EXPECT_TRUE(h.ed.foldedLines().empty());
  EXPECT_FLOAT_EQ(h.ed.contentHeight(), h.ed.lineHeight() * 9);
}

// The gutter and the folded badge take clicks: the fold marker folds the block, the badge after a
// folded header opens it, and a click on a line number selects that line.
TEST(EditorFold, GutterMarkerBadgeAndLineNumberClicks) {
  Harness h("|");
  h.ed.setText(kGo);
  h.host.frame();
  using Folds = std::vector<std::pair<int64_t, int64_t>>;
  auto rowOf = [](int64_t line) { return ui::probe::findId("line:" + std::to_string(line) + ":0"); };
  const auto* header = rowOf(2);
  ASSERT_NE(header, nullptr);
  const float textLeft = header->rect.x;  // the gutter ends a small pad before the text
  h.host.click(textLeft - 10, header->rect.y + header->rect.h / 2);
  EXPECT_EQ(h.ed.foldedLines(), (Folds{{2, 5}}));
  h.host.frame();
  EXPECT_EQ(rowOf(3), nullptr);

  const auto* badge = ui::probe::findId("fold-badge:2");
  ASSERT_NE(badge, nullptr);
  h.host.click(badge->rect.x + badge->rect.w / 2, badge->rect.y + badge->rect.h / 2);
  EXPECT_TRUE(h.ed.foldedLines().empty());
  h.host.frame();
  ASSERT_NE(rowOf(3), nullptr);

  const auto* row = rowOf(4);
  h.host.click(2, row->rect.y + row->rect.h / 2);
  EXPECT_EQ(h.marked(), "package main\n\nfunc main() {\n\tif true {\n^\t\tprintln(\"hi\")\n|\t}\n}\n// end\n");
}

TEST(EditorFind, ReplaceAllIsOneUndoStep) {
  Harness h("|foo bar foo\nFoo food foo");
  h.ed.setFindQuery({.text = "foo", .matchCase = true, .wholeWord = true, .regex = false});
  EXPECT_EQ(h.ed.findMatches().size(), 3u);
  h.ed.setReplaceText("x");
  EXPECT_EQ(h.ed.replaceAll(), 3u);
  EXPECT_EQ(h.ed.buffer().text(), "x bar x\nFoo food x");
  h.run("Ctrl+Z");
  EXPECT_EQ(h.ed.buffer().text(), "foo bar foo\nFoo food foo");
  h.run("Ctrl+Shift+Z");
  EXPECT_EQ(h.ed.buffer().text(), "x bar x\nFoo food x");
}

TEST(EditorFind, QueriesStepAndRegexGroups) {
  Harness h("|a1 b22 a3\nA4");
  struct Case {
    ui::editor::FindQuery q;
    size_t count;
  };
  const Case cases[] = {
      {{.text = "a", .matchCase = false, .wholeWord = false, .regex = false}, 3},
      {{.text = "a", .matchCase = true, .wholeWord = false, .regex = false}, 2},
      {{.text = "a\\d", .matchCase = true, .wholeWord = false, .regex = true}, 2},
      {{.text = "^a", .matchCase = false, .wholeWord = false, .regex = true}, 2},  // per line
      {{.text = "b22", .matchCase = false, .wholeWord = true, .regex = false}, 1},
      {{.text = "b2", .matchCase = false, .wholeWord = true, .regex = false}, 0},
  };
  for (const auto& c : cases) {
    h.ed.setFindQuery(c.q);
    EXPECT_EQ(h.ed.findMatches().size(), c.count) << c.q.text;
  }
  // An invalid pattern reports RE2's words and finds nothing.
  h.ed.setFindQuery({.text = "a(", .matchCase = false, .wholeWord = false, .regex = true});
  EXPECT_FALSE(h.ed.findError().empty());
  EXPECT_TRUE(h.ed.findMatches().empty());

  // Find next and previous step through matches and wrap around.
  h.ed.setFindQuery({.text = "a(\\d)", .matchCase = true, .wholeWord = false, .regex = true});
  h.ed.setCaret(ByteOffset{0});
  EXPECT_TRUE(h.ed.run(EditorCommand::FindNext));
  EXPECT_EQ(h.marked(), "^a1| b22 a3\nA4");
  h.ed.run(EditorCommand::FindNext);
  h.ed.run(EditorCommand::FindNext);
  EXPECT_EQ(h.marked(), "^a1| b22 a3\nA4");
  EXPECT_TRUE(h.ed.run(EditorCommand::FindPrevious));
  EXPECT_EQ(h.marked(), "a1 b22 ^a3|\nA4");
  // Replacement with a group.
  h.ed.setReplaceText("<$1>");
  EXPECT_EQ(h.ed.replaceAll(), 2u);
  EXPECT_EQ(h.ed.buffer().text(), "<1> b22 <3>\nA4");
}

TEST(EditorFind, BarTypingSearchesAndEscapeCloses) {
  Harness h("|one two one");
  h.ed.run(EditorCommand::Find);
  h.host.frame();  // the bar takes the keyboard in the frame it is drawn
  EXPECT_TRUE(h.ed.findBarOpen());
  h.host.frame();
  h.host.type("one");
  h.host.frame();
  EXPECT_EQ(h.marked(), "^one| two one");
  const auto* status = ui::probe::findId("findStatus");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text, "1 of 2");
  h.run("Enter");
  h.host.frame();
  EXPECT_EQ(h.marked(), "one two ^one|");
  h.run("Escape");
  h.host.frame();
  EXPECT_FALSE(h.ed.findBarOpen());
  // The text was never touched by typing in the bar.
  EXPECT_EQ(h.ed.buffer().text(), "one two one");
}

TEST(EditorReadOnly, RefusesEditsButSelectsAndCopies) {
  Harness h("ab|c\ndef");
  auto o = h.ed.options();
  o.readOnly = ui::editor::ReadOnly::Yes;
  h.ed.setOptions(o);
  h.run("'x' Backspace Delete Enter Tab");
  EXPECT_EQ(h.marked(), "ab|c\ndef");
  h.run("Shift+Home Ctrl+C");
  EXPECT_EQ(ui::clipboardText(), "ab");
  h.run("Ctrl+X");
  ui::setClipboardText("zz");
  h.run("Ctrl+V Ctrl+Z");
  EXPECT_EQ(h.marked(), "|ab^c\ndef");
  EXPECT_FALSE(h.ed.run(EditorCommand::ToggleLineComment));
}

TEST(EditorIme, PreeditDrawnAtCaretAndCommitIsOneEdit) {
  Harness h("ab|c");
  const auto* caret = caretItem();
  ASSERT_NE(caret, nullptr);
  const float cx = caret->rect.x;
  const float cy = caret->rect.y;

  SDL_Event ev{};
  ev.type = SDL_TEXTEDITING;
  std::strcpy(ev.edit.text, "zhong");
  ev.edit.start = 5;
  ui::editor::text_input::handleEvent(ev);
  h.host.frame();
  const auto* ime = ui::probe::findRole("ime", "zhong");
  ASSERT_NE(ime, nullptr);
  EXPECT_FLOAT_EQ(ime->rect.x, cx);
  EXPECT_FLOAT_EQ(ime->rect.y, cy);
  // The candidate window goes where the pre-edit caret is (after the five letters).
  const ui::Rect r = ui::editor::text_input::lastInputRect();
  EXPECT_GT(r.x, cx);
  EXPECT_FLOAT_EQ(r.y, cy);
  EXPECT_EQ(h.ed.buffer().text(), "abc");  // pre-edit text is not in the buffer

  // The committed text replaces the pre-edit as one edit.
  ev.edit.text[0] = 0;
  ui::editor::text_input::handleEvent(ev);
  h.host.type("中文");
  EXPECT_EQ(h.marked(), "ab中文|c");
  EXPECT_EQ(ui::probe::findRole("ime", "zhong"), nullptr);
  h.run("Ctrl+Z");
  EXPECT_EQ(h.marked(), "ab|c");
}

TEST(EditorMouse, ClickDoubleTripleShiftAndDrag) {
  Harness h("|hello world\nsecond line");
  const float x0 = caretX(h, 0);
  const float cw = caretX(h, 1) - x0;
  ASSERT_GT(cw, 2);
  const float y0 = caretItem()->rect.y;
  const float lh = h.ed.lineHeight();
  auto at = [&](float col, int line) { return std::pair{x0 + col * cw, y0 + (line + 0.5f) * lh}; };

  auto [x, y] = at(7.2f, 0);
  h.host.click(x, y);
  EXPECT_EQ(h.marked(), "hello w|orld\nsecond line");
  h.host.frames(30);  // a click after the double-click time starts a new count
  h.host.doubleClick(x, y);
  EXPECT_EQ(h.marked(), "hello ^world|\nsecond line");
  // Shift+click extends from the anchor.
  h.host.frames(30);
  h.host.click(at(2.1f, 0).first, y);
  h.host.frames(30);
  const auto [sx, sy] = at(3, 1);
  ImGui::GetIO().KeyShift = true;
  h.host.click(sx, sy);
  ImGui::GetIO().KeyShift = false;
  EXPECT_EQ(h.marked(), "he^llo world\nsec|ond line");
  // Drag from line 0 column 1 to line 1 column 6.
  h.host.frames(30);
  const auto [ax, ay] = at(1, 0);
  const auto [bx, by] = at(6, 1);
  h.host.drag(ax, ay, bx, by);
  EXPECT_EQ(h.marked(), "h^ello world\nsecond| line");
  // Triple click selects the line with its break.
  h.host.frames(30);
  const auto [tx, ty] = at(2, 0);
  h.host.doubleClick(tx, ty);
  h.host.click(tx, ty);
  EXPECT_EQ(h.marked(), "^hello world\n|second line");
}

TEST(EditorScroll, WheelAndSetScrollStopAtTheEnd) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
  Harness h("|");
  h.ed.setText(text);
  h.host.frame();
  const float maxScroll = h.ed.contentHeight() - h.ed.viewportHeight();
  ASSERT_GT(maxScroll, 0);
  EXPECT_FLOAT_EQ(h.ed.contentHeight(), 301 * h.ed.lineHeight());
  h.host.moveMouse(300, 200);
  for (int i = 0; i < 200; ++i) h.host.wheel(-5);
  EXPECT_FLOAT_EQ(h.ed.scrollY(), maxScroll);
  h.ed.setScrollY(1e9f);
  EXPECT_FLOAT_EQ(h.ed.scrollY(), maxScroll);
  h.ed.setScrollY(-50);
  EXPECT_FLOAT_EQ(h.ed.scrollY(), 0);
  // Page Down moves the caret by a page and scrolls along; Ctrl+End shows the last line.
  h.run("PageDown");
  EXPECT_GT(h.ed.buffer().current().lineOf(h.ed.caret()).value, 10);
  h.run("Ctrl+End");
  EXPECT_FLOAT_EQ(h.ed.scrollY(), maxScroll);
  // Dragging the scroll bar thumb to the top scrolls to the start.
  h.host.frame();
  const auto* thumb = ui::probe::findRole("scrollbar", "");
  ASSERT_NE(thumb, nullptr);
  h.host.drag(thumb->rect.centerX(), thumb->rect.centerY(), thumb->rect.centerX(), -100);
  EXPECT_FLOAT_EQ(h.ed.scrollY(), 0);
}

TEST(EditorKeysHook, FilterSeesChordsFirstAndMayConsumeThem) {
  Harness h("ab|");
  std::vector<KeyChord> seen;
  h.ed.setKeyFilter([&](const KeyChord& c) {
    seen.push_back(c);
    return c.key == SDL_SCANCODE_BACKSPACE ? KeyResult::Handled : KeyResult::Pass;
  });
  h.run("Backspace Ctrl+S Left");
  EXPECT_EQ(h.marked(), "a|b");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], (KeyChord{SDL_SCANCODE_S, ui::editor::Mod::Ctrl}));
}

TEST(EditorComments, LineAndBlockToggles) {
  Harness h("|");
  h.ed.setCommentTokens({"//", "/*", "*/"});
  struct Case {
    const char* before;
    EditorCommand cmd;
    const char* after;
  };
  const Case cases[] = {
      {"  a|\n  b", EditorCommand::ToggleLineComment, "  // a|\n  b"},
      {"^  a\n    b|", EditorCommand::ToggleLineComment, "^  // a\n  //   b|"},
      {"^  // a\n  //   b|", EditorCommand::ToggleLineComment, "^  a\n    b|"},
      {"^a\n\nb\n|", EditorCommand::ToggleLineComment, "^// a\n\n// b\n|"},
      {"x = ^a+b|;", EditorCommand::ToggleBlockComment, "x = /* ^a+b| */;"},
      {"x = /* ^a+b| */;", EditorCommand::ToggleBlockComment, "x = ^a+b|;"},
      {"  ab|c", EditorCommand::ToggleBlockComment, "  /* ^abc| */"},
  };
  for (const auto& c : cases) {
    const Marked m = parseMarked(c.before);
    h.ed.setText(m.text);
    h.ed.setSelection(m.sel);
    h.host.frame();
    EXPECT_TRUE(h.ed.run(c.cmd)) << c.before;
    EXPECT_EQ(h.marked(), c.after) << c.before;
  }
  // A language with only block comments: the line toggle wraps the line's text, and undoes it.
  h.ed.setCommentTokens({"", "{#", "#}"});
  h.ed.setText("    hello");
  h.ed.setCaret(ByteOffset{6});
  EXPECT_TRUE(h.ed.run(EditorCommand::ToggleLineComment));
  EXPECT_EQ(h.ed.buffer().text(), "    {# hello #}");
  EXPECT_TRUE(h.ed.run(EditorCommand::ToggleLineComment));
  EXPECT_EQ(h.ed.buffer().text(), "    hello");
  h.ed.setCommentTokens({});
  EXPECT_FALSE(h.ed.run(EditorCommand::ToggleBlockComment));
}

TEST(EditorLayout, WideCharactersAndTabsTakeTheirCells) {
  Harness h("|中文ab\n\tx");
  const float x0 = caretX(h, 0);
  const float cw = caretX(h, 7) - caretX(h, 6);  // one ASCII cell
  EXPECT_FLOAT_EQ(caretX(h, 3) - x0, 2 * cw);    // after 中
  EXPECT_FLOAT_EQ(caretX(h, 6) - x0, 4 * cw);    // after 中文
  EXPECT_FLOAT_EQ(caretX(h, 10) - x0, 4 * cw);   // after the tab on line 2
}

TEST(EditorLayout, SoftWrapMovesByRowsAndFollowsEdits) {
  std::string longLine;
  for (int i = 0; i < 40; ++i) longLine += "word ";
  Harness h("|", 400, 300);
  h.ed.setText(longLine + "\nnext");
  auto o = h.ed.options();
  o.softWrap = ui::editor::SoftWrap::On;
  h.ed.setOptions(o);
  h.host.frame();
  const float rows = h.ed.contentHeight() / h.ed.lineHeight();
  EXPECT_GT(rows, 3);
  // Down from the start stays on the long line (its second row).
  h.run("Down");
  EXPECT_EQ(h.ed.buffer().current().lineOf(h.ed.caret()).value, 0);
  EXPECT_GT(h.ed.caret().value, 10);
  // End stops at the end of the row first, then goes to the end of the line; Home comes back to the
  // row's start, then to the line's.
  const int64_t onSecondRow = h.ed.caret().value;
  h.run("End");
  const int64_t rowEnd = h.ed.caret().value;
  EXPECT_GT(rowEnd, onSecondRow);
  EXPECT_LT(rowEnd, 199);
  h.run("End");
  EXPECT_EQ(h.ed.caret().value, 200);
  h.ed.setCaret(ByteOffset{rowEnd});
  h.run("Home");
  const int64_t rowStart = h.ed.caret().value;
  EXPECT_GT(rowStart, 0);
  EXPECT_LE(rowStart, onSecondRow);
  EXPECT_EQ(longLine.substr(static_cast<size_t>(rowStart), 5), "word ");
  h.run("Home");
  EXPECT_EQ(h.ed.caret().value, 0);
  // Deleting most of the line shrinks the rows without a full relayout being needed.
  h.ed.setSelection({ByteOffset{0}, ByteOffset{180}});
  h.run("Delete");
  EXPECT_FLOAT_EQ(h.ed.contentHeight() / h.ed.lineHeight(), 2);
}

TEST(EditorSync, EditsByTheAppMoveTheCaret) {
  Harness h("ab|c");
  h.ed.buffer().insert(ByteOffset{0}, "xy");
  h.host.frame();
  EXPECT_EQ(h.marked(), "xyab|c");
  int changes = 0;
  h.ed.setOnChange([&](textbuf::Version) { ++changes; });
  h.run("'z' Ctrl+Z");
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace editor_test

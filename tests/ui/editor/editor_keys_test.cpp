// Editing behaviour of the editor view, as data: a text with caret and selection markers, the keys
// pressed, and the text and selection expected afterwards.
#include <gtest/gtest.h>

#include "editor_harness.h"

namespace editor_test {
namespace {

// U+1F600, four bytes, one character.
#define EMOJI "\xF0\x9F\x98\x80"

struct KeyCase {
  const char* name;
  const char* before;
  const char* keys;
  const char* after;
};

// Shorthand: 4-space indentation, tab width 4, spaces (the defaults).
const KeyCase kCases[] = {
    // Typing and deleting.
    {"type", "ab|c", "'xy'", "abxy|c"},
    {"type replaces selection", "a^bc|d", "'X'", "aX|d"},
    {"type Chinese", "a|b", "'中文'", "a中文|b"},
    {"backspace", "ab|c", "Backspace", "a|c"},
    {"backspace joins lines", "ab\n|cd", "Backspace", "ab|cd"},
    {"backspace at start", "|ab", "Backspace", "|ab"},
    {"backspace code point", "a中|b", "Backspace", "a|b"},
    {"backspace astral", "a" EMOJI "|b", "Backspace", "a|b"},
    {"delete", "a|bc", "Delete", "a|c"},
    {"delete code point", "a|中b", "Delete", "a|b"},
    {"delete at end", "ab|", "Delete", "ab|"},
    {"delete selection", "^abc|d", "Delete", "|d"},
    {"ctrl backspace word", "foo bar|", "Ctrl+Backspace", "foo |"},
    // Enter keeps indentation.
    {"enter", "ab|cd", "Enter", "ab\n|cd"},
    {"enter keeps indent", "    if x {|", "Enter", "    if x {\n    |"},
    {"enter keeps tab indent", "\tfoo|", "Enter", "\tfoo\n\t|"},
    {"enter inside indent", "  |  x", "Enter", "  \n  |  x"},
    // Tab and Shift+Tab.
    {"tab inserts spaces to stop", "ab|", "Tab", "ab  |"},
    {"tab indents lines", "^a\nb|", "Tab", "^    a\n    b|"},
    {"tab skips empty lines", "^a\n\nb|", "Tab", "^    a\n\n    b|"},
    {"tab indents from mid line", "a^b\nc|d", "Tab", "    a^b\n    c|d"},
    {"shift tab outdents", "    a|\n  b", "Shift+Tab", "a|\n  b"},
    {"shift tab outdents lines", "^    a\n  b|", "Shift+Tab", "^a\nb|"},
    {"shift tab removes a tab", "\t\ta|", "Shift+Tab", "\ta|"},
    // Movement.
    {"left right", "ab|c", "Left Left Right", "a|bc"},
    {"left collapses selection", "a^bc|d", "Left", "a|bcd"},
    {"right collapses selection", "a^bc|d", "Right", "abc|d"},
    {"left over line break", "ab\n|c", "Left", "ab|\nc"},
    {"right over astral", "a|" EMOJI "b", "Right", "a" EMOJI "|b"},
    {"left over astral", "a" EMOJI "|b", "Left", "a|" EMOJI "b"},
    {"shift right over astral", "|" EMOJI "b", "Shift+Right", "^" EMOJI "|b"},
    {"right over wide", "|中文", "Right", "中|文"},
    {"ctrl right words", "|foo bar.baz", "Ctrl+Right Ctrl+Right Ctrl+Right", "foo bar.|baz"},
    {"ctrl left words", "foo bar|", "Ctrl+Left", "foo |bar"},
    {"ctrl left to previous line", "ab\n|cd", "Ctrl+Left", "ab|\ncd"},
    {"ctrl shift right", "|foo bar", "Ctrl+Shift+Right", "^foo| bar"},
    {"home to first non-blank", "    ab|c", "Home", "    |abc"},
    {"home twice to line start", "    ab|c", "Home Home", "|    abc"},
    {"home from line start", "|    abc", "Home", "    |abc"},
    {"end", "a|bc\nd", "End", "abc|\nd"},
    {"shift end", "a|bc", "Shift+End", "a^bc|"},
    {"shift home", "  ab|c", "Shift+Home", "  |ab^c"},
    {"up down keep column", "abcd|\nx\nabcd", "Down Down", "abcd\nx\nabcd|"},
    {"down to shorter line", "abc|\nx", "Down", "abc\nx|"},
    {"up from first line", "ab|c", "Up", "|abc"},
    {"down from last line", "a|bc", "Down", "abc|"},
    {"up over wide characters", "中文|\nabcd", "Down", "中文\nabcd|"},
    {"up aligns cells", "ab\n中文|", "Up", "ab|\n中文"},
    {"down over tab", "\tx|\nabcdefg", "Down", "\tx\nabcde|fg"},
    {"ctrl home end", "a\nb|\nc", "Ctrl+Home", "|a\nb\nc"},
    {"ctrl end", "a\nb|\nc", "Ctrl+End", "a\nb\nc|"},
    {"ctrl shift end", "a|\nb", "Ctrl+Shift+End", "a^\nb|"},
    {"shift down", "a|b\ncd", "Shift+Down", "a^b\nc|d"},
    // Select all, undo, redo.
    {"select all", "a|b\nc", "Ctrl+A", "^ab\nc|"},
    {"undo typing", "a|", "'bc' Ctrl+Z", "a|"},
    {"redo shift", "a|", "'b' Ctrl+Z Ctrl+Shift+Z", "ab|"},
    {"redo y", "a|", "'b' Ctrl+Z Ctrl+Y", "ab|"},
    {"undo delete", "ab|c", "Backspace Ctrl+Z", "ab|c"},
    // Clipboard.
    {"cut paste", "^ab|c", "Ctrl+X End Ctrl+V", "cab|"},
    {"copy paste", "^ab|c", "Ctrl+C End Ctrl+V", "abcab|"},
    {"copy line without selection", "a|b\ncd", "Ctrl+C Down Home Ctrl+V", "ab\nab\n|cd"},
    {"cut line without selection", "ab\nc|d\nef", "Ctrl+X", "ab\n|ef"},
    // Escape drops the selection.
    {"escape", "^ab|", "Escape", "ab|"},
};

class EditorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EditorKeys, EditsAsExpected) {
  const KeyCase& c = GetParam();
  Harness h(c.before);
  h.run(c.keys);
  EXPECT_EQ(h.marked(), c.after) << c.name << ": keys " << c.keys;
}

std::string caseName(const ::testing::TestParamInfo<KeyCase>& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Table, EditorKeys, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace editor_test

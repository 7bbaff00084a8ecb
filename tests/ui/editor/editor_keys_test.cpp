// Editing behaviour of the editor view, as data: a text with caret and selection markers, the keys
// pressed, and the text and selection expected afterwards.
#include <gtest/gtest.h>

#include "editor_harness.h"
#include "ui/editor/language_layer.h"

namespace editor_test {
namespace {

// U+1F600, four bytes, one character.
#define EMOJI "\xF0\x9F\x98\x80"

// One row of a table-driven test, where before is marked text read by parseMarked, keys is a
// space-separated step list for Harness::run, and after is compared with renderMarked's output. If
// before holds several '|' or '^' markers, the last of each wins, because parseMarked overwrites
// the offset each time.
struct KeyCase {
  // Must stay unique after caseName turns every non-alphanumeric byte into '_', because gtest
  // rejects two parameters with the same generated name. For example, "ctrl home end" and
  // "ctrl_home end" would collide.
  const char* name;
  const char* before;
  // Typed text goes in single quotes with no spaces inside. A space is written as backslash-s,
  // which in this C string literal must be spelled with a doubled backslash, since a bare \s is
  // not a valid escape.
  const char* keys;
  // Matched byte for byte against renderMarked, which writes '^' only for a non-empty selection.
  // So a case ending with an empty selection must show '|' alone, with no '^' beside it.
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
    {"enter keeps indent", "    x()|", "Enter", "    x()\n    |"},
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

// Holds no state. Each test builds its own Harness, so the cases share no editor, buffer or
// clipboard contents through the fixture.
class EditorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EditorKeys, EditsAsExpected) {
  const KeyCase& c = GetParam();
  // Constructing the Harness sets the text, focuses the editor, draws a frame, places the parsed
  // selection and draws again. The keys therefore start from a drawn, focused editor with that
  // selection.
  Harness h(c.before);
  // An unknown chord only adds a failure and the remaining steps still run. A typo in keys
  // therefore reports the unknown key and usually a mismatched result as well.
  h.run(c.keys);
  // The name and keys follow the message, so a failing row can be found in the table without
  // decoding the generated test name.
  EXPECT_EQ(h.marked(), c.after) << c.name << ": keys " << c.keys;
}

// gtest parameter names may hold only letters, digits and underscores, so every other byte becomes
// '_', as in "home to first non-blank" becoming "home_to_first_non_blank". The cast to unsigned
// char keeps std::isalnum defined for bytes above 127.
std::string caseName(const ::testing::TestParamInfo<KeyCase>& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

// Each row becomes a test named Table/EditorKeys.EditsAsExpected/<caseName>, for example
// Table/EditorKeys.EditsAsExpected/ctrl_left_words.
INSTANTIATE_TEST_SUITE_P(Table, EditorKeys, ::testing::ValuesIn(kCases), caseName);

// Indentation that follows brackets (and Python's colons), with the language set by file name as the
// app does: Go with 4 spaces, Go with tabs, Python with 4 spaces.
enum class Lang { Go, GoTabs, Python };

struct IndentCase {
  const char* name;
  Lang lang;
  const char* before;
  const char* keys;
  const char* after;
};

// GoTabs rows use the same Go file name as Go rows and differ only in the indent option. Python
// rows differ from Go rows only by file name, so the indent width stays at the 4-space default.
const IndentCase kIndentCases[] = {
    // Enter after an opener indents one level; between a pair the closer gets its own line.
    {"brace", Lang::Go, "func f() {|", "Enter", "func f() {\n    |"},
    {"paren", Lang::Go, "call(a,|", "Enter", "call(a,\n|"},
    {"open paren", Lang::Go, "call(|", "Enter", "call(\n    |"},
    {"square bracket", Lang::Go, "xs := [|", "Enter", "xs := [\n    |"},
    {"nested brace", Lang::Go, "    if x {|", "Enter", "    if x {\n        |"},
    {"blanks after brace", Lang::Go, "if x {  |", "Enter", "if x {  \n    |"},
    {"between braces", Lang::Go, "func f() {|}", "Enter", "func f() {\n    |\n}"},
    {"between parens indented", Lang::Go, "    f(|)", "Enter", "    f(\n        |\n    )"},
    {"between braces with blanks", Lang::Go, "{|  }", "Enter", "{\n    |\n}"},
    {"mismatched pair", Lang::Go, "f(|}", "Enter", "f(\n    |}"},
    {"selection replaced", Lang::Go, "f() {^xyz|}", "Enter", "f() {\n    |\n}"},
    {"brace in line comment", Lang::Go, "x := 1 // {|", "Enter", "x := 1 // {\n|"},
    {"comment marker in string", Lang::Go, "s := \"//\" + f(|", "Enter", "s := \"//\" + f(\n    |"},
    {"colon in Go", Lang::Go, "case 1:|", "Enter", "case 1:\n|"},
    {"colon in Python", Lang::Python, "def f(x):|", "Enter", "def f(x):\n    |"},
    {"nested colon in Python", Lang::Python, "    if x:|", "Enter", "    if x:\n        |"},
    {"colon in Python comment", Lang::Python, "x = 1  # note:|", "Enter", "x = 1  # note:\n|"},
    {"brace with tabs", Lang::GoTabs, "\tif x {|", "Enter", "\tif x {\n\t\t|"},
    {"between braces with tabs", Lang::GoTabs, "func f() {|}", "Enter", "func f() {\n\t|\n}"},
    {"typing after enter between braces", Lang::Go, "f() {|}", "Enter 'x()'", "f() {\n    x()|\n}"},
    // A closer typed as the first character of a line goes back to its opener's indentation.
    {"closer to opener", Lang::Go, "func f() {\n    x()\n    |", "'}'", "func f() {\n    x()\n}|"},
    {"closer nested", Lang::Go, "    if x {\n        y()\n        |", "'}'", "    if x {\n        y()\n    }|"},
    {"closer skips inner pairs", Lang::Go, "f(a, g(b),\n    c,\n    |", "')'", "f(a, g(b),\n    c,\n)|"},
    {"closer without opener", Lang::Go, "        |", "'}'", "    }|"},
    {"closer without opener off stop", Lang::Go, "      |", "']'", "    ]|"},
    {"closer with tabs", Lang::GoTabs, "\tif x {\n\t\ty()\n\t\t|", "'}'", "\tif x {\n\t\ty()\n\t}|"},
    {"closer after text", Lang::Go, "{\n    x|", "'}'", "{\n    x}|"},
    {"closer already in place", Lang::Go, "{\n|", "'}'", "{\n}|"},
    {"closer in Python", Lang::Python, "xs = [\n    1,\n    |", "']'", "xs = [\n    1,\n]|"},
    {"enter then closer", Lang::Go, "if x {|", "Enter '}'", "if x {\n}|"},
    // Each is one undo step.
    {"undo indented enter", Lang::Go, "f() {|", "Enter Ctrl+Z", "f() {|"},
    {"undo enter between braces", Lang::Go, "f() {|}", "Enter Ctrl+Z", "f() {|}"},
    {"undo closer", Lang::Go, "{\n    x()\n    |", "'}' Ctrl+Z", "{\n    x()\n    |"},
};

class EditorIndentKeys : public ::testing::TestWithParam<IndentCase> {};

TEST_P(EditorIndentKeys, IndentsAsExpected) {
  const IndentCase& c = GetParam();
  // The Harness is built before the language layer, so the text and selection are already in place
  // when the file name is set. Only the keys run with the layer active.
  Harness h(c.before);
  // Declared after h, so it is destroyed before the Harness and its editor when the test ends.
  ui::editor::LanguageLayer layer(h.ed);
  // Both Go and GoTabs map to main.go, and only Python gets main.py.
  layer.setFileName(c.lang == Lang::Python ? "main.py" : "main.go");
  if (c.lang == Lang::GoTabs) {
    // The current options are copied, changed and set back, so every field other than indent keeps
    // its value.
    ui::editor::EditorOptions o = h.ed.options();
    o.indent = ui::editor::IndentWith::Tabs;
    h.ed.setOptions(o);
  }
  // The keys run only after both the language and the indent option are set, so Enter and typed
  // closers see the final configuration.
  h.run(c.keys);
  EXPECT_EQ(h.marked(), c.after) << c.name << ": keys " << c.keys;
}

// Applies the same rule as caseName, so the names in kIndentCases must also stay unique once
// spaces and punctuation become '_'.
std::string indentCaseName(const ::testing::TestParamInfo<IndentCase>& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

// Both suites use the prefix Table, but their different fixture names keep the generated tests
// apart, as in Table/EditorIndentKeys.IndentsAsExpected/brace.
INSTANTIATE_TEST_SUITE_P(Table, EditorIndentKeys, ::testing::ValuesIn(kIndentCases), indentCaseName);

}  // namespace
}  // namespace editor_test

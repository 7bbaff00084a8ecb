// The editor's settings and the texts it shows, as the app sets them on a new editor and when the
// settings change. Plain data; UI thread. Read by Editor every frame.
#pragma once
#include <string>

namespace ui::editor {

enum class IndentWith { Spaces, Tabs };
enum class SoftWrap { Off, On };
enum class ReadOnly { No, Yes };
enum class LineNumbers { Off, On };
// Whether the view may scroll so far that the last line rises above the bottom of the editor.
enum class ScrollPastEnd { No, Yes };

struct EditorOptions {
  // The family is the atlas's monospace family (ui/fonts.h); the size picks the nearest atlas font.
  std::string fontFamily = "JetBrains Mono";
  float fontSize = 13;
  float lineHeight = 1.5f;  // times the font size
  int tabWidth = 4;         // 1..16
  IndentWith indent = IndentWith::Spaces;
  SoftWrap softWrap = SoftWrap::Off;
  int wrapGuide = 120;  // column of the guide line; 0 for none
  ReadOnly readOnly = ReadOnly::No;
  LineNumbers lineNumbers = LineNumbers::On;
  ScrollPastEnd scrollPastEnd = ScrollPastEnd::No;
};

// Visible texts of the find bar; the app passes its catalog's texts.
struct EditorTexts {
  std::string findPlaceholder = "Find";
  std::string replacePlaceholder = "Replace";
  std::string noResults = "No results";
  std::string matchOf = "%d of %d";     // current match, match count (util::format)
  std::string matchCount = "%d matches";  // match count, while the caret is on none of them
  std::string matchCase = "Match Case";
  std::string wholeWord = "Match Whole Word";
  std::string regex = "Use Regular Expression";
  std::string previous = "Previous Match (Shift+F3)";
  std::string next = "Next Match (F3)";
  std::string replace = "Replace";
  std::string replaceAll = "Replace All";
  std::string close = "Close (Escape)";
};

}  // namespace ui::editor

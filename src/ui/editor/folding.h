// Fold ranges by brackets and indentation. A line folds when it leaves a bracket open that closes on a
// later line (the lines between are hidden, the closing line stays visible), or else when the lines
// after it are indented deeper (those lines are hidden). Brackets inside quotes on one line and after
// "//" are ignored; there is no lexer here. Pure functions over a LineSource; any thread. The editor
// view calls them when it draws fold markers and runs the fold commands.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ui::editor {

// Read access to lines by index. The view returned by line() stays valid until the next call.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual int64_t lineCount() const = 0;
  virtual std::string_view line(int64_t index) const = 0;
};

// A fold: `header` stays visible, lines header+1 .. last are hidden.
struct FoldLines {
  int64_t header = 0;
  int64_t last = 0;
  bool operator==(const FoldLines&) const = default;
};

// Leading blank cells of the line (tabs to the next stop), and whether it holds only blanks.
int indentCells(std::string_view line, int tabWidth);
bool isBlankLine(std::string_view line);

// The fold that starts at `line`, if any.
std::optional<FoldLines> findFoldAt(const LineSource& src, int64_t line, int tabWidth);

// A cheap guess used for the gutter markers: reads at most the line and the next non-blank one.
bool looksFoldable(const LineSource& src, int64_t line, int tabWidth);

// The fold that starts at `line` or, failing that, the innermost one that contains it, looking at
// most `maxLinesUp` lines up.
std::optional<FoldLines> findEnclosingFold(const LineSource& src, int64_t line, int tabWidth,
                                           int64_t maxLinesUp);

// Every fold of the text in one pass, sorted by header line; nested folds are all listed.
std::vector<FoldLines> findAllFolds(const LineSource& src, int tabWidth);

}  // namespace ui::editor

// Indentation that follows the code as it is typed: Enter after an opening bracket (or, where the
// language opens blocks with it, a colon) indents the new line one level deeper; Enter between a
// pair of brackets puts the closing one on a line of its own below the caret; a closing bracket typed
// as the first character of a line moves that line back to the indentation of its opening bracket's
// line (one level less when that is not found close by). Brackets inside strings and comments are not
// told apart, except that a trailing line comment is ignored. Pure functions; any thread. The editor
// view calls them for Enter and for typed text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "ui/editor/editor_options.h"

namespace ui::editor {

// Whether a line ending in ":" opens an indented block (Python).
enum class ColonOpensBlock { No, Yes };

// What indentation needs to know of the language.
struct IndentRules {
  ColonOpensBlock colon = ColonOpensBlock::No;
  std::string_view lineComment;  // e.g. "//"; empty when the language has none
};

// One level of indentation: a tab, or tabWidth spaces.
std::string indentUnit(IndentWith with, int tabWidth);

// What Enter puts in place of the selection: `before` is the line's text before the selection,
// `after` the line's text after it. The caret goes to `caret` bytes into `text`; `eatBlanks` blanks
// after the selection are replaced too (those before a closing bracket moved to its own line).
struct NewlineEdit {
  std::string text;
  size_t caret = 0;
  size_t eatBlanks = 0;
};
NewlineEdit newlineEdit(std::string_view before, std::string_view after, const IndentRules& rules,
                        const std::string& unit);

// The bracket that `closer` closes ('{' for '}' ...), or 0 when it is none.
char openerOf(char closer);

// The indentation a line starting with a closing bracket takes: that of the line holding its
// opening bracket (`openerLine`, when found), else `current` less one level. nullopt when that would
// not move the line left.
std::optional<std::string> closerIndent(std::string_view current, std::optional<std::string_view> openerLine,
                                        int tabWidth);

// The leading blanks of a line.
std::string_view leadingBlanks(std::string_view line);

// Where the bracket that `closer` closes opens: scanning `text` backwards from its end, brackets of
// the same kind nested in between skipped. The byte offset in `text`, or nullopt.
std::optional<size_t> findOpener(std::string_view text, char closer);

}  // namespace ui::editor

#include "ui/editor/auto_indent.h"

#include <algorithm>

#include "ui/editor/text_metrics.h"

namespace ui::editor {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char closerOf(char opener) {
  switch (opener) {
    case '{': return '}';
    case '(': return ')';
    case '[': return ']';
    default: return 0;
  }
}

// The line's text without a trailing line comment: the comment token counts where it stands outside
// quotes ("...", '...', `...`, with backslash escapes in the first two).
std::string_view withoutLineComment(std::string_view line, std::string_view token) {
  if (token.empty()) return line;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == '\\' && quote != '`') ++i;
      else if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'' || c == '`') {
      quote = c;
    } else if (line.substr(i, token.size()) == token) {
      return line.substr(0, i);
    }
  }
  return line;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string indentUnit(IndentWith with, int tabWidth) {
  return with == IndentWith::Tabs ? std::string("\t") : std::string(static_cast<size_t>(std::max(tabWidth, 1)), ' ');
}

std::string_view leadingBlanks(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && isBlank(line[n])) ++n;
  return line.substr(0, n);
}

NewlineEdit newlineEdit(std::string_view before, std::string_view after, const IndentRules& rules,
                        const std::string& unit) {
  // The new line keeps the indentation of this one (no more than the caret's column).
  const std::string base(leadingBlanks(before));
  const std::string_view code = trimRight(withoutLineComment(before, rules.lineComment));
  const char last = code.empty() ? 0 : code.back();
  const bool opens = closerOf(last) != 0 || (last == ':' && rules.colon == ColonOpensBlock::Yes);
  if (!opens) return {"\n" + base, base.size() + 1, 0};
  const std::string inner = base + unit;
  // Between a pair: the closing bracket goes to its own line at this line's indentation.
  const std::string_view blanks = leadingBlanks(after);
  if (closerOf(last) != 0 && after.size() > blanks.size() && after[blanks.size()] == closerOf(last))
    return {"\n" + inner + "\n" + base, inner.size() + 1, blanks.size()};
  return {"\n" + inner, inner.size() + 1, 0};
}

char openerOf(char closer) {
  switch (closer) {
    case '}': return '{';
    case ')': return '(';
    case ']': return '[';
    default: return 0;
  }
}

std::optional<std::string> closerIndent(std::string_view current, std::optional<std::string_view> openerLine,
                                        int tabWidth) {
  std::string target;
  if (openerLine) {
    target = std::string(leadingBlanks(*openerLine));
  } else {
    // One level less: a tab, or the spaces back to the previous tab stop.
    target = std::string(current);
    if (!target.empty() && target.back() == '\t') {
      target.pop_back();
    } else {
      const int cells = columnOf(target, target.size(), tabWidth);
      int drop = cells % tabWidth == 0 ? tabWidth : cells % tabWidth;
      while (drop-- > 0 && !target.empty() && target.back() == ' ') target.pop_back();
    }
  }
  if (columnOf(target, target.size(), tabWidth) >= columnOf(current, current.size(), tabWidth)) return std::nullopt;
  return target;
}

std::optional<size_t> findOpener(std::string_view text, char closer) {
  const char opener = openerOf(closer);
  if (!opener) return std::nullopt;
  int depth = 0;
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == closer) ++depth;
    else if (text[i] == opener && depth-- == 0) return i;
  }
  return std::nullopt;
}

}  // namespace ui::editor

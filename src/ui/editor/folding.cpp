/*
 * Finds fold ranges over a LineSource from brackets and indentation. forEachBracket is the shared
 * scanner that skips quoted text and "//" comments. findFoldAt takes the bracket fold when the
 * line leaves an opener unclosed and the indentation fold otherwise; findEnclosingFold walks
 * upward through findFoldAt. findAllFolds instead makes one pass with a stack of opener lines
 * across the whole text, then an indentation pass that only adds headers the brackets neither
 * folded nor left open.
 */
#include "ui/editor/folding.h"

#include <algorithm>
#include <map>

namespace ui::editor {

int indentCells(std::string_view line, int tabWidth) {
  int col = 0;
  for (char c : line) {
    if (c == ' ') {
      ++col;
    } else if (c == '\t') {
      // A tab moves to the next stop: at column 2 with width 4 it lands on 4.
      col += tabWidth - col % tabWidth;
    } else {
      break;
    }
  }
  return col;
}

bool isBlankLine(std::string_view line) {
  // An empty line is blank too, and '\r' counts as blank so lines ending in CRLF stay blank.
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

namespace {

bool isOpener(char c) { return c == '{' || c == '[' || c == '('; }
bool isCloser(char c) { return c == '}' || c == ']' || c == ')'; }

// Calls f(byte, char) for every bracket of the line outside quotes and "//" comments.
template <class F>
void forEachBracket(std::string_view line, F f) {
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == '\\') {
        // Skips the escaped character, so \" does not end the string.
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      // A quote with no partner on the line (an apostrophe in a comment, a multi-line string)
      // does not hide the rest of the line.
      if (line.find(c, i + 1) != std::string_view::npos) quote = c;
      continue;
    }
    // A comment ends the scan; brackets after it are never reported.
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') return;
    if (isOpener(c) || isCloser(c)) f(i, c);
  }
}

// Byte of the last opener on the line that the line itself does not close, or npos.
size_t lastUnclosedOpener(std::string_view line) {
  std::vector<size_t> open;
  forEachBracket(line, [&](size_t i, char c) {
    if (isOpener(c)) {
      open.push_back(i);
    } else if (!open.empty()) {
      // A closer with no opener on the line is ignored; bracket kinds are not matched against each
      // other.
      open.pop_back();
    }
  });
  return open.empty() ? std::string_view::npos : open.back();
}

std::optional<FoldLines> bracketFold(const LineSource& src, int64_t line) {
  const std::string_view head = src.line(line);
  const size_t at = lastUnclosedOpener(head);
  if (at == std::string_view::npos) return std::nullopt;
  int depth = 0;
  // Brackets after the last unclosed opener are balanced among themselves, so depth ends at 1.
  forEachBracket(head.substr(at), [&](size_t, char c) { depth += isOpener(c) ? 1 : -1; });
  const int64_t n = src.lineCount();
  for (int64_t l = line + 1; l < n; ++l) {
    int64_t closedAt = -1;
    forEachBracket(src.line(l), [&](size_t, char c) {
      // Once the fold closes, later brackets on that line are ignored.
      if (closedAt >= 0) return;
      depth += isOpener(c) ? 1 : -1;
      if (depth == 0) closedAt = l;
    });
    if (closedAt >= 0) {
      // The closing line stays visible, so a closer on the very next line leaves nothing to hide.
      if (closedAt - 1 > line) return FoldLines{line, closedAt - 1};
      return std::nullopt;
    }
  }
  // Never closed: fold to the end of the text.
  return n - 1 > line ? std::optional<FoldLines>(FoldLines{line, n - 1}) : std::nullopt;
}

std::optional<FoldLines> indentFold(const LineSource& src, int64_t line, int tabWidth) {
  const std::string_view head = src.line(line);
  if (isBlankLine(head)) return std::nullopt;
  const int indent = indentCells(head, tabWidth);
  int64_t last = line;
  const int64_t n = src.lineCount();
  for (int64_t l = line + 1; l < n; ++l) {
    const std::string_view s = src.line(l);
    if (isBlankLine(s)) continue;
    // The first non-blank line not deeper than the header ends the block; blank lines after the
    // last deeper line are not hidden.
    if (indentCells(s, tabWidth) <= indent) break;
    last = l;
  }
  return last > line ? std::optional<FoldLines>(FoldLines{line, last}) : std::nullopt;
}

}  // namespace

std::optional<FoldLines> findFoldAt(const LineSource& src, int64_t line, int tabWidth) {
  if (line < 0 || line >= src.lineCount()) return std::nullopt;
  // The bracket rule takes precedence whatever the following lines' indentation.
  if (lastUnclosedOpener(src.line(line)) != std::string_view::npos) return bracketFold(src, line);
  return indentFold(src, line, tabWidth);
}

bool looksFoldable(const LineSource& src, int64_t line, int tabWidth) {
  const int64_t n = src.lineCount();
  if (line < 0 || line + 1 >= n) return false;
  const std::string_view head = src.line(line);
  if (isBlankLine(head)) return false;
  if (lastUnclosedOpener(head) != std::string_view::npos) {
    // "{" directly followed by a line starting with the closer hides nothing.
    const std::string_view next = src.line(line + 1);
    const size_t first = next.find_first_not_of(" \t");
    // A blank next line counts as foldable.
    return first == std::string_view::npos || !isCloser(next[first]);
  }
  const int indent = indentCells(src.line(line), tabWidth);
  // Looks at most 50 lines ahead; a longer blank stretch answers false.
  for (int64_t l = line + 1; l < n && l <= line + 50; ++l) {
    const std::string_view s = src.line(l);
    if (!isBlankLine(s)) return indentCells(s, tabWidth) > indent;
  }
  return false;
}

std::optional<FoldLines> findEnclosingFold(const LineSource& src, int64_t line, int tabWidth,
                                           int64_t maxLinesUp) {
  // A fold starting at the line itself wins over any that enclose it.
  if (auto own = findFoldAt(src, line, tabWidth)) return own;
  for (int64_t l = line - 1; l >= 0 && l >= line - maxLinesUp; --l) {
    // Going upward, the first fold reaching down to `line` is the innermost one.
    if (auto f = findFoldAt(src, l, tabWidth); f && f->last >= line) return f;
  }
  return std::nullopt;
}

std::vector<FoldLines> findAllFolds(const LineSource& src, int tabWidth) {
  const int64_t n = src.lineCount();
  std::map<int64_t, int64_t> byHeader;  // header -> last hidden line; bracket folds win
  // Brackets: a stack of opener lines across the whole text.
  std::vector<int64_t> open;
  std::vector<bool> leavesOpen(static_cast<size_t>(n), false);  // brackets decide these lines
  for (int64_t l = 0; l < n; ++l) {
    forEachBracket(src.line(l), [&](size_t, char c) {
      if (isOpener(c)) {
        open.push_back(l);
      } else if (!open.empty()) {
        const int64_t header = open.back();
        open.pop_back();
        // As in bracketFold, at least one line must lie between opener and closer.
        if (l - 1 > header) {
          auto& last = byHeader[header];
          // Several openers on one header line each push it; the fold keeps the latest closing
          // line.
          last = std::max(last, l - 1);
        }
      }
    });
    // A line that ends with one of its own openers still open gets no indentation fold, even when
    // that bracket never closes.
    if (!open.empty() && open.back() == l) leavesOpen[static_cast<size_t>(l)] = true;
  }
  // Indentation: lines deeper than a header that brackets did not already fold.
  struct Open {
    int64_t line;
    int indent;
    int64_t last;
  };
  std::vector<Open> stack;
  auto close = [&](const Open& o) {
    // emplace leaves a bracket fold with the same header in place.
    if (o.last > o.line && !leavesOpen[static_cast<size_t>(o.line)]) byHeader.emplace(o.line, o.last);
  };
  for (int64_t l = 0; l < n; ++l) {
    const std::string_view s = src.line(l);
    if (isBlankLine(s)) continue;
    const int indent = indentCells(s, tabWidth);
    // A line at or above a header's indentation ends that header's block.
    while (!stack.empty() && stack.back().indent >= indent) {
      close(stack.back());
      stack.pop_back();
    }
    // Every header still open extends to this line; blank lines never extend one.
    for (auto& o : stack) o.last = l;
    stack.push_back({l, indent, l});
  }
  // Headers still open at the end of the text close on its last non-blank line.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) close(*it);
  std::vector<FoldLines> out;
  out.reserve(byHeader.size());
  for (const auto& [h, last] : byHeader) out.push_back({h, last});
  return out;
}

}  // namespace ui::editor

/*
 * Computes the edits for toggling line and block comments without changing any text.
 * lineCommentEdits reads lines through a LineSource. If every non-blank line in the range already
 * starts with the prefix after its indent, it removes that prefix from each of them. Otherwise it
 * inserts the prefix and a space at the shallowest indent column. blockCommentEdits unwraps an
 * opener/closer pair found inside the trimmed range or just around it, or else wraps the range. It
 * returns the edits, in byte offsets of the text as given, together with the selection to keep
 * afterward.
 */
#include "ui/editor/comments.h"

#include <algorithm>
#include <climits>

#include "ui/editor/text_metrics.h"

namespace ui::editor {

namespace {

// A line of only blanks counts as all indent.
size_t indentBytes(std::string_view line) {
  const size_t i = line.find_first_not_of(" \t");
  return i == std::string_view::npos ? line.size() : i;
}

}  // namespace

std::vector<LineEdit> lineCommentEdits(const LineSource& src, int64_t first, int64_t last,
                                       std::string_view prefix, int tabWidth) {
  std::vector<LineEdit> out;
  // An empty prefix yields no edits.
  if (prefix.empty()) return out;
  first = std::max<int64_t>(first, 0);
  // After clamping, first > last leaves the loops empty and returns no edits.
  last = std::min<int64_t>(last, src.lineCount() - 1);
  bool anyText = false;
  bool allCommented = true;
  int minIndent = INT_MAX;
  // Blank lines affect neither minIndent nor allCommented.
  for (int64_t l = first; l <= last; ++l) {
    const std::string_view s = src.line(l);
    if (isBlankLine(s)) continue;
    anyText = true;
    minIndent = std::min(minIndent, indentCells(s, tabWidth));
    if (s.substr(indentBytes(s)).substr(0, prefix.size()) != prefix) allCommented = false;
  }
  const std::string add = std::string(prefix) + " ";
  for (int64_t l = first; l <= last; ++l) {
    const std::string_view s = src.line(l);
    // When the range holds only blank lines, each line gets the prefix appended at its end.
    if (!anyText) {
      out.push_back({l, s.size(), 0, add});
      continue;
    }
    if (isBlankLine(s)) continue;
    if (allCommented) {
      const size_t at = indentBytes(s);
      size_t n = prefix.size();
      // One space after the prefix is removed with it. In "  // x", at = 2 and n = 2; s[4] is a
      // space, so n becomes 3 and "// " is removed.
      if (at + n < s.size() && s[at + n] == ' ') ++n;
      out.push_back({l, at, n, ""});
    } else {
      // Inserting at the shallowest indent column lines the prefixes up in one column even on
      // deeper-indented lines.
      out.push_back({l, byteAtColumn(s, minIndent, tabWidth, ColumnSnap::Before), 0, add});
    }
  }
  return out;
}

namespace {

bool isTrim(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

}  // namespace

std::optional<BlockCommentResult> blockCommentEdits(std::string_view text, size_t start, size_t end,
                                                    std::string_view opener, std::string_view closer) {
  if (opener.empty() || closer.empty()) return std::nullopt;
  // Swapping the bounds means a selection made backwards gives the same result.
  if (start > end) std::swap(start, end);
  start = std::min(start, text.size());
  end = std::min(end, text.size());
  size_t s = start;
  size_t e = end;
  while (s < e && isTrim(text[s])) ++s;
  while (e > s && isTrim(text[e - 1])) --e;
  // A range of only blanks keeps its untrimmed bounds.
  if (s == e) s = start, e = end;

  const std::string_view range = text.substr(s, e - s);
  BlockCommentResult r;
  // Unwrap inside: the range itself starts with the opener and ends with the closer.
  if (range.size() >= opener.size() + closer.size() && startsWith(range, opener) && endsWith(range, closer)) {
    size_t openLen = opener.size();
    size_t closeLen = closer.size();
    if (range.size() >= opener.size() + closer.size() + 2 && range[opener.size()] == ' ' &&
        range[range.size() - closer.size() - 1] == ' ') {
      ++openLen;
      ++closeLen;
    }
    r.edits.push_back({s, s + openLen, ""});
    r.edits.push_back({e - closeLen, e, ""});
    r.selStart = s;
    // The selection ends where the range's end lands once both marks are removed.
    r.selEnd = std::max(s, e - openLen - closeLen);
    return r;
  }
  // Unwrap outside: the opener just before the range and the closer just after it.
  const std::string_view before = text.substr(0, s);
  const std::string_view after = text.substr(e);
  const std::string openSp = std::string(opener) + " ";
  const std::string spClose = " " + std::string(closer);
  size_t openLen = 0;
  // The spaced form is tried first, so the space that wrapping added is removed with the opener.
  if (endsWith(before, openSp)) {
    openLen = openSp.size();
  } else if (endsWith(before, opener)) {
    openLen = opener.size();
  }
  size_t closeLen = 0;
  if (startsWith(after, spClose)) {
    closeLen = spClose.size();
  } else if (startsWith(after, closer)) {
    closeLen = closer.size();
  }
  // Both sides must match; a lone opener or a lone closer falls through to wrapping.
  if (openLen && closeLen) {
    r.edits.push_back({s - openLen, s, ""});
    r.edits.push_back({e, e + closeLen, ""});
    r.selStart = s - openLen;
    // Only the opener's removal lies before the range, so both selection ends shift back by
    // openLen.
    r.selEnd = e - openLen;
    return r;
  }
  // Wrap.
  r.edits.push_back({s, s, openSp});
  r.edits.push_back({e, e, spClose});
  r.selStart = s + opener.size() + 1;
  r.selEnd = e + opener.size() + 1;
  return r;
}

}  // namespace ui::editor

// Edits of the editor view: typing (a closing bracket that starts a line moves it back), line breaks
// (indented after an opening bracket), deletions, indentation, clipboard, undo and redo, and the
// comment toggles. Every edit goes through the buffer, then the layout follows (syncToBuffer) and
// the caret is placed. Read-only editors refuse all of them.
#include <algorithm>

#include "ui/clipboard.h"
#include "ui/editor/editor.h"
#include "ui/editor/snapshot_lines.h"
#include "ui/editor/text_metrics.h"
#include "ui/editor/words.h"

namespace ui::editor {

using textbuf::ByteOffset;
using textbuf::Edit;
using textbuf::EditOrigin;
using textbuf::LineIndex;

bool Editor::editable() const { return options_.readOnly == ReadOnly::No; }

bool Editor::replaceSelection(std::string_view text, EditOrigin origin) {
  if (!editable()) return false;
  const ByteOffset from = sel_.start();
  const ByteOffset to = sel_.end();
  if (from == to && text.empty()) return false;
  buffer_.replace(from, to, text, origin);
  syncToBuffer();
  const ByteOffset at = from + static_cast<int64_t>(text.size());
  sel_ = {at, at};
  preferredCell_ = -1;
  scrollToCaret_ = true;
  lastActivity_ = -1;
  notifyChange();
  return true;
}

bool Editor::applyEdits(std::vector<Edit> edits, EditOrigin origin, bool mapSelection) {
  if (!editable() || edits.empty()) return false;
  const textbuf::Version before = buffer_.version();
  if (!buffer_.apply(edits, origin)) return false;
  if (buffer_.version() == before) return false;
  if (mapSelection) {
    // A caret at a line start stays there (whole-line selections keep their first column); any other
    // position moves past text inserted at it.
    auto map = [&](ByteOffset o) {
      const bool atLineStart = seen_.lineStart(seen_.lineOf(o)) == o;
      for (const auto& c : buffer_.lastChanges()) {
        o = textbuf::mapThrough(o, c, atLineStart ? textbuf::Bias::Before : textbuf::Bias::After);
      }
      return o;
    };
    sel_ = {map(sel_.anchor), map(sel_.head)};
  }
  syncToBuffer();
  scrollToCaret_ = true;
  lastActivity_ = -1;
  notifyChange();
  return true;
}

void Editor::typeText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const util::utf8::Decoded c = util::utf8::decode(text, i);
    if (!(c.valid && (c.cp < 0x20 || c.cp == 0x7F))) clean.append(text.substr(i, c.len));
    i += c.len;
  }
  // Closing brackets may move their line: each goes in on its own.
  size_t from = 0;
  for (size_t i = 0; i < clean.size(); ++i) {
    if (!openerOf(clean[i])) continue;
    if (i > from) replaceSelection(std::string_view(clean).substr(from, i - from), EditOrigin::Typing);
    typeCloser(clean[i]);
    from = i + 1;
  }
  if (from < clean.size()) replaceSelection(std::string_view(clean).substr(from), EditOrigin::Typing);
}

void Editor::typeCloser(char closer) {
  if (!editable()) return;
  const std::string typed(1, closer);
  const LineIndex line = seen_.lineOf(sel_.start());
  const ByteOffset ls = seen_.lineStart(line);
  const std::string before = sel_.empty() ? seen_.text(ls, sel_.head) : std::string();
  if (before.empty() || leadingBlanks(before).size() != before.size()) {
    replaceSelection(typed, EditOrigin::Typing);
    return;
  }
  // The first character of the line: back to the indentation of the line that opened the bracket,
  // looked for a bounded way back (brackets in strings and comments count too).
  constexpr int64_t kLookBack = 256 << 10;
  const ByteOffset from = std::max(ByteOffset{0}, ls - kLookBack);
  std::string openerLine;
  std::optional<std::string_view> opener;
  if (auto at = findOpener(seen_.text(from, ls), closer)) {
    openerLine = seen_.lineText(seen_.lineOf(from + static_cast<int64_t>(*at)));
    opener = openerLine;
  }
  const auto indent = closerIndent(before, opener, options_.tabWidth);
  if (!indent) {
    replaceSelection(typed, EditOrigin::Typing);
    return;
  }
  // One edit, so one undo step: the line's blanks and the bracket.
  sel_ = {ls, sel_.head};
  replaceSelection(*indent + typed, EditOrigin::Typing);
}

void Editor::newline() {
  if (!editable()) return;
  const ByteOffset from = sel_.start(), to = sel_.end();
  const ByteOffset ls = seen_.lineStart(seen_.lineOf(from));
  // Enough of the rest of the line to see blanks and a closing bracket after the caret.
  const ByteOffset lineEnd = seen_.lineEnd(seen_.lineOf(to));
  const std::string after = seen_.text(to, std::min(lineEnd, to + 4096));
  const NewlineEdit e = newlineEdit(seen_.text(ls, from), after, {colonOpensBlock_, comments_.line},
                                    indentUnit(options_.indent, options_.tabWidth));
  sel_ = {from, to + static_cast<int64_t>(e.eatBlanks)};
  if (!replaceSelection(e.text, EditOrigin::Typing)) return;
  const ByteOffset caret = from + static_cast<int64_t>(e.caret);
  sel_ = {caret, caret};
}

void Editor::backspace() {
  if (!editable()) return;
  if (sel_.empty()) {
    if (sel_.head.value == 0) return;
    sel_.anchor = seen_.prevChar(sel_.head);
  }
  replaceSelection("", EditOrigin::Typing);
}

void Editor::deleteForward() {
  if (!editable()) return;
  if (sel_.empty()) {
    if (sel_.head >= seen_.end()) return;
    sel_.anchor = seen_.nextChar(sel_.head);
  }
  replaceSelection("", EditOrigin::Typing);
}

void Editor::deleteWord(Direction dir) {
  if (!editable()) return;
  if (sel_.empty()) {
    const Selection keep = sel_;
    moveHorizontal(dir, Extend::Yes, true);
    if (sel_.empty()) {
      sel_ = keep;
      return;
    }
  }
  replaceSelection("", EditOrigin::Command);
}

std::pair<int64_t, int64_t> Editor::selectedLines() const {
  const int64_t first = seen_.lineOf(sel_.start()).value;
  int64_t last = seen_.lineOf(sel_.end()).value;
  if (last > first && seen_.lineStart(LineIndex{last}) == sel_.end()) --last;
  return {first, last};
}

void Editor::indentLines(Direction dir) {
  const auto [first, last] = selectedLines();
  const std::string unit = options_.indent == IndentWith::Tabs ? "\t" : std::string(options_.tabWidth, ' ');
  std::vector<Edit> edits;
  for (int64_t l = first; l <= last; ++l) {
    const ByteOffset ls = seen_.lineStart(LineIndex{l});
    const std::string text = seen_.lineText(LineIndex{l});
    if (dir == Direction::Forward) {
      if (!text.empty()) edits.push_back({ls, ls, unit});
      continue;
    }
    size_t n = 0;
    if (!text.empty() && text[0] == '\t') {
      n = 1;
    } else {
      while (n < text.size() && n < static_cast<size_t>(options_.tabWidth) && text[n] == ' ') ++n;
    }
    if (n > 0) edits.push_back({ls, ls + static_cast<int64_t>(n), ""});
  }
  applyEdits(std::move(edits), EditOrigin::Command, true);
}

void Editor::tabKey(Extend shift) {
  if (!editable()) return;
  if (shift == Extend::Yes) {
    indentLines(Direction::Backward);
    return;
  }
  const auto [first, last] = selectedLines();
  if (!sel_.empty() && last > first) {
    indentLines(Direction::Forward);
    return;
  }
  if (options_.indent == IndentWith::Tabs) {
    replaceSelection("\t", EditOrigin::Typing);
    return;
  }
  const ByteOffset start = sel_.start();
  const LineIndex line = seen_.lineOf(start);
  const int col = columnOf(seen_.lineText(line), static_cast<size_t>(start - seen_.lineStart(line)),
                           options_.tabWidth);
  replaceSelection(std::string(options_.tabWidth - col % options_.tabWidth, ' '), EditOrigin::Typing);
}

void Editor::copy() {
  if (sel_.empty()) {
    const LineIndex line = seen_.lineOf(sel_.head);
    setClipboardText(seen_.lineText(line) + "\n");
    return;
  }
  setClipboardText(seen_.text(sel_.start(), sel_.end()));
}

void Editor::cut() {
  if (!editable()) return;
  copy();
  if (sel_.empty()) {
    // The whole caret line, with its line break.
    const LineIndex line = seen_.lineOf(sel_.head);
    ByteOffset from = seen_.lineStart(line);
    ByteOffset to = seen_.lineEnd(line);
    if (line.value + 1 < seen_.lineCount()) {
      to = to + 1;
    } else if (from.value > 0) {
      from = from - 1;
    }
    sel_ = {from, to};
  }
  replaceSelection("", EditOrigin::Command);
}

void Editor::paste() {
  if (!editable()) return;
  std::string text = clipboardText();
  // The buffer holds "\n" breaks only.
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    clean += text[i];
  }
  if (!clean.empty()) replaceSelection(clean, EditOrigin::Paste);
}

void Editor::undo() {
  if (editable() && buffer_.undo()) afterHistoryStep();
}

void Editor::redo() {
  if (editable() && buffer_.redo()) afterHistoryStep();
}

// After an undo or redo: the caret goes to the end of the last change, which is unfolded and shown.
void Editor::afterHistoryStep() {
  syncToBuffer();
  const auto changes = buffer_.lastChanges();
  if (!changes.empty()) {
    const auto& c = changes.back();
    const ByteOffset at = c.at + c.inserted;
    sel_ = {at, at};
  }
  unfoldContaining(sel_.head);
  preferredCell_ = -1;
  scrollToCaret_ = true;
  notifyChange();
}

void Editor::selectAll() {
  sel_ = {ByteOffset{0}, seen_.end()};
  preferredCell_ = -1;
}

bool Editor::toggleLineComment() {
  if (!editable()) return false;
  if (comments_.line.empty()) return toggleBlockComment();
  const auto [first, last] = selectedLines();
  SnapshotLines lines(seen_);
  std::vector<Edit> edits;
  for (const LineEdit& e : lineCommentEdits(lines, first, last, comments_.line, options_.tabWidth)) {
    const ByteOffset at = seen_.lineStart(LineIndex{e.line}) + static_cast<int64_t>(e.column);
    edits.push_back({at, at + static_cast<int64_t>(e.removed), e.text});
  }
  return applyEdits(std::move(edits), EditOrigin::Command, true);
}

bool Editor::toggleBlockComment() {
  if (!editable() || comments_.blockOpen.empty() || comments_.blockClose.empty()) return false;
  ByteOffset s = sel_.start();
  ByteOffset e = sel_.end();
  if (s == e) {
    // The caret line from its first non-blank character to its end.
    const LineIndex line = seen_.lineOf(s);
    const std::string text = seen_.lineText(line);
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) first = text.size();
    s = seen_.lineStart(line) + static_cast<int64_t>(first);
    e = seen_.lineEnd(line);
  }
  // The toggle looks at most one token and a space beyond each end of the range.
  const ByteOffset base = std::max(ByteOffset{0}, s - static_cast<int64_t>(comments_.blockOpen.size() + 1));
  const ByteOffset stop = std::min(seen_.end(), e + static_cast<int64_t>(comments_.blockClose.size() + 1));
  const std::string window = seen_.text(base, stop);
  const auto r = blockCommentEdits(window, static_cast<size_t>(s - base), static_cast<size_t>(e - base),
                                   comments_.blockOpen, comments_.blockClose);
  if (!r || r->edits.empty()) return false;
  std::vector<Edit> edits;
  for (const TextEdit& t : r->edits) {
    edits.push_back({base + static_cast<int64_t>(t.from), base + static_cast<int64_t>(t.to), t.text});
  }
  if (!applyEdits(std::move(edits), EditOrigin::Command, false)) return false;
  const auto clampEnd = [&](size_t v) { return std::min(seen_.end(), base + static_cast<int64_t>(v)); };
  sel_ = {clampEnd(r->selStart), clampEnd(r->selEnd)};
  return true;
}

}  // namespace ui::editor

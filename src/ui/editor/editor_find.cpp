// Search state of the editor view: the compiled query, the matches of the current text, stepping
// through them, replace and replace all (one undo step), and bracket matching at the caret.
#include <algorithm>

#include "ui/editor/editor.h"

namespace ui::editor {

using textbuf::ByteOffset;

// A query equal to the stored one returns early only when it was already compiled, already failed
// to compile, or has empty text; any other call clears the matches and the current match, marks
// the matches dirty, and compiles non-empty text again.
void Editor::setFindQuery(const FindQuery& query) {
  if (query == findQuery_ && (finder_ || !findError_.empty() || query.text.empty())) return;
  findQuery_ = query;
  findInput_ = query.text;
  finder_.reset();
  findError_.clear();
  matches_.clear();
  currentMatch_ = -1;
  matchesDirty_ = true;
  if (query.text.empty()) return;
  // On a failed compile, finder_ stays empty and findError_ holds the message, so refreshMatches
  // finds nothing.
  auto f = Finder::compile(query);
  if (f) {
    finder_ = *f;
  } else {
    findError_ = f.error();
  }
}

// syncToBuffer runs first so that seen_ and the version compared below describe the same text.
void Editor::refreshMatches() {
  syncToBuffer();
  if (!matchesDirty_ && matchesVersion_ == buffer_.version()) return;
  matchesDirty_ = false;
  matchesVersion_ = buffer_.version();
  matches_.clear();
  currentMatch_ = -1;
  if (!finder_) return;
  const std::string text = seen_.text();
  matches_ = finder_->findAll(text, 2'000'000);
  // The current match is the one the selection holds, else the first after the caret.
  const auto it = std::lower_bound(matches_.begin(), matches_.end(), static_cast<size_t>(sel_.start().value),
                                   [](const Match& m, size_t at) { return m.begin < at; });
  // currentMatch_ is set only when the first match starting at or after the selection start has
  // exactly the selection's bounds. A selection [10,15) over a match [10,15) becomes current, but
  // a bare caret at 10 leaves it at -1.
  if (it != matches_.end() && static_cast<int64_t>(it->begin) == sel_.start().value &&
      static_cast<int64_t>(it->end) == sel_.end().value) {
    currentMatch_ = static_cast<int>(it - matches_.begin());
  }
}

const std::vector<Match>& Editor::findMatches() {
  refreshMatches();
  return matches_;
}

bool Editor::findStep(Direction dir) {
  refreshMatches();
  if (matches_.empty()) return false;
  const auto n = static_cast<int>(matches_.size());
  int idx;
  // Forward takes the first match beginning at or after the selection end and wraps to 0. With
  // matches at 5, 20 and 40, a selection end of 20 picks the match at 20, and an end of 41 wraps
  // to the one at 5.
  if (dir == Direction::Forward) {
    const auto from = static_cast<size_t>(sel_.end().value);
    const auto it = std::lower_bound(matches_.begin(), matches_.end(), from,
                                     [](const Match& m, size_t at) { return m.begin < at; });
    idx = it == matches_.end() ? 0 : static_cast<int>(it - matches_.begin());
    // An empty selection at a match start selects that match.
  } else {
    const auto to = static_cast<size_t>(sel_.start().value);
    // Backward takes the last match ending at or before the selection start and wraps to n-1. With
    // matches [5,8) and [20,23), a start of 20 finds index 1 first, so idx is 0.
    const auto it = std::lower_bound(matches_.begin(), matches_.end(), to,
                                     [](const Match& m, size_t at) { return m.end <= at; });
    idx = it == matches_.begin() ? n - 1 : static_cast<int>(it - matches_.begin()) - 1;
  }
  const Match& m = matches_[static_cast<size_t>(idx)];
  sel_ = {ByteOffset{static_cast<int64_t>(m.begin)}, ByteOffset{static_cast<int64_t>(m.end)}};
  // The match is unfolded so the selection is never hidden inside a fold.
  unfoldContaining(sel_.start());
  currentMatch_ = idx;
  preferredCell_ = -1;
  buffer_.breakUndoGroup();
  // Far jumps centre the match; near ones scroll just enough.
  const float top = static_cast<float>(rowOfOffset(sel_.head)) * lineH_;
  // Centring example: with viewH_ 400 and lineH_ 20, scrollY_ becomes top - 190, which puts the
  // row mid-view.
  if (top < scrollY_ || top + lineH_ > scrollY_ + viewH_) {
    scrollY_ = top - (viewH_ - lineH_) * 0.5f;
    clampScroll();
  }
  scrollToCaret_ = true;
  return true;
}

bool Editor::replaceCurrent() {
  if (!editable()) return false;
  refreshMatches();
  // Without a current match, nothing is replaced: the call only steps to the next match, so a
  // first press selects and a second press replaces.
  if (currentMatch_ >= 0) {
    const Match m = matches_[static_cast<size_t>(currentMatch_)];
    const std::string text = seen_.text();
    const std::string with = finder_->replacementFor(text, m, replaceText_);
    sel_ = {ByteOffset{static_cast<int64_t>(m.begin)}, ByteOffset{static_cast<int64_t>(m.end)}};
    replaceSelection(with, textbuf::EditOrigin::Command);
    // The replace changed the buffer version, so the matches are recomputed before stepping on
    // from the inserted text.
    refreshMatches();
    findStep(Direction::Forward);
    return true;
  }
  return findStep(Direction::Forward);
}

size_t Editor::replaceAll() {
  if (!editable()) return 0;
  refreshMatches();
  if (matches_.empty() || !finder_) return 0;
  const std::string text = seen_.text();
  std::vector<textbuf::Edit> edits;
  edits.reserve(matches_.size());
  // Every replacement is computed against one copy of the text before any edit, and all are
  // applied in a single applyEdits call.
  for (const Match& m : matches_) {
    edits.push_back({ByteOffset{static_cast<int64_t>(m.begin)}, ByteOffset{static_cast<int64_t>(m.end)},
                     finder_->replacementFor(text, m, replaceText_)});
  }
  const size_t count = edits.size();
  const ByteOffset caretBefore = sel_.start();
  matches_.clear();
  currentMatch_ = -1;
  if (!applyEdits(std::move(edits), textbuf::EditOrigin::Command, false)) return 0;
  // The old caret is mapped from the version before this edit into the new text; if the mapping
  // fails, the caret goes to offset 0.
  const auto mapped = buffer_.mapOffset(caretBefore, buffer_.version() - 1, textbuf::Bias::Before);
  const ByteOffset at = mapped.ok() ? mapped.offset : ByteOffset{0};
  sel_ = {at, at};
  refreshMatches();
  return count;
}

void Editor::openFindBar(FindBar mode) {
  findBar_ = mode;
  focusFindInput_ = true;
  findFieldPending_ = true;
  // A single-line selection seeds the query.
  if (!sel_.empty()) {
    const std::string s = seen_.text(sel_.start(), sel_.end());
    // Only a single-line selection shorter than 1000 bytes seeds the query.
    if (s.find('\n') == std::string::npos && s.size() < 1000) {
      FindQuery q = findQuery_;
      q.text = s;
      setFindQuery(q);
    }
  }
  // The matches are marked dirty so they are recomputed even when the query did not change.
  matchesDirty_ = true;
}

std::optional<std::pair<ByteOffset, ByteOffset>> Editor::bracketPair() {
  if (!sel_.empty()) return std::nullopt;
  auto isOpen = [](char c) { return c == '(' || c == '[' || c == '{'; };
  auto isClose = [](char c) { return c == ')' || c == ']' || c == '}'; };
  auto partner = [](char c) -> char {
    switch (c) {
      case '(': return ')';
      case '[': return ']';
      case '{': return '}';
      case ')': return '(';
      case ']': return '[';
      case '}': return '{';
    }
    return 0;
  };
  // The bracket after the caret wins, then the one before it.
  ByteOffset at = sel_.head;
  char c = seen_.byteAt(at);
  // At the end of the text, or on a non-bracket, the byte before the caret is tried instead.
  if (!(isOpen(c) || isClose(c)) || at >= seen_.end()) {
    if (at.value == 0) return std::nullopt;
    at = at - 1;
    c = seen_.byteAt(at);
    if (!(isOpen(c) || isClose(c))) return std::nullopt;
  }
  const char want = partner(c);
  // The scan is bounded so a stray bracket in a huge file costs little.
  constexpr int64_t kLimit = 1 << 20;
  int depth = 0;
  std::optional<std::pair<ByteOffset, ByteOffset>> found;
  // Only the same bracket kind nests. For "(a(b)c)" with the caret before the first '(', the inner
  // '(' raises depth to 1, its ')' drops it back to 0, and the last ')' matches.
  if (isOpen(c)) {
    int64_t scanned = 0;
    seen_.forEachChunk(at + 1, seen_.end(), [&](std::string_view chunk) {
      for (size_t i = 0; i < chunk.size(); ++i) {
        if (chunk[i] == c) ++depth;
        if (chunk[i] == want && depth-- == 0) {
          found = {{at, at + 1 + scanned + static_cast<int64_t>(i)}};
          return false;
        }
      }
      scanned += static_cast<int64_t>(chunk.size());
      // The limit is checked only after each whole chunk, so a scan can run past kLimit by up to
      // one chunk.
      return scanned < kLimit;
    });
  } else {
    // Backward scans copy at most kLimit bytes before the bracket and walk them from the end; the
    // returned pair is always ordered as the opening bracket, then the closing one.
    const ByteOffset from = std::max(ByteOffset{0}, at - kLimit);
    const std::string before = seen_.text(from, at);
    for (size_t i = before.size(); i-- > 0;) {
      if (before[i] == c) ++depth;
      if (before[i] == want && depth-- == 0) {
        found = {{from + static_cast<int64_t>(i), at}};
        break;
      }
    }
  }
  return found;
}

}  // namespace ui::editor

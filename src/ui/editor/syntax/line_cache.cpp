/*
 * Gives lexer states and tokens for lines while lexing as few lines as it can. `checkpoints_`
 * holds states at line starts, sorted by line. `dirty_` holds lines after which the stored states
 * may be wrong. `noteEdit` shifts both by the lines an edit added or removed. `stateAt` lexes
 * forward from a trusted checkpoint, checking and rewriting stored states until it meets one that
 * still holds. `tokens` lexes one line with that state and caches the tokens and the next line's
 * state. Every edit or reset drops the token cache.
 */
#include "ui/editor/syntax/line_cache.h"

#include <algorithm>

namespace syntax {

namespace {
const PlainLexer kPlainLexer;
const std::vector<Token> kNoTokens;
// When the token map reaches this size it is cleared whole rather than evicting single lines.
constexpr size_t kMaxCachedLines = 4096;
}  // namespace

LineStateCache::LineStateCache() : lexer_(&kPlainLexer) {}

void LineStateCache::setLexer(const Lexer& lexer) {
  lexer_ = &lexer;
  reset(version_);
}

void LineStateCache::reset(int32_t version) {
  version_ = version;
  checkpoints_.clear();
  dirty_.clear();
  tokens_.clear();
  nextLine_ = -1;
}

// `removed` and `inserted` are raised to at least 1, since even a change inside one line touches
// that line. Example: first=10, removed=1, inserted=3 gives delta=2 and oldEnd=11; a checkpoint at
// 11 moves to 13, one at 10 is kept, and 10 is marked dirty.
void LineStateCache::noteEdit(int64_t first, int64_t removed, int64_t inserted, int32_t version) {
  version_ = version;
  tokens_.clear();
  nextLine_ = -1;
  first = std::max<int64_t>(first, 0);
  removed = std::max<int64_t>(removed, 1);
  inserted = std::max<int64_t>(inserted, 1);
  const int64_t delta = inserted - removed;
  const int64_t oldEnd = first + removed;  // the old index of the first line after the edit
  std::vector<Checkpoint> kept;
  kept.reserve(checkpoints_.size());
  for (const Checkpoint& c : checkpoints_) {
    // A checkpoint at `first` holds the state before the edited text, so it stays valid.
    if (c.line <= first) kept.push_back(c);
    else if (c.line >= oldEnd) kept.push_back({c.line + delta, c.state});
    // checkpoints at the starts of removed lines are gone
  }
  checkpoints_ = std::move(kept);
  for (int64_t& d : dirty_) {
    // Marks inside the removed lines collapse onto `first`; marks after them shift by the delta.
    if (d > first) d = d >= oldEnd ? d + delta : first;
  }
  dirty_.push_back(first);
  // `stateAt` relies on `dirty_` being sorted and free of duplicates when it uses front() and
  // lower_bound.
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
}

LineStateCache::Checkpoint LineStateCache::checkpointAtOrBefore(int64_t line) const {
  auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), line,
                             [](int64_t l, const Checkpoint& c) { return l < c.line; });
  if (it == checkpoints_.begin()) return {0, LexState{}};
  return *std::prev(it);
}

LineStateCache::Checkpoint* LineStateCache::findCheckpoint(int64_t line) {
  auto it = std::lower_bound(checkpoints_.begin(), checkpoints_.end(), line,
                             [](const Checkpoint& c, int64_t l) { return c.line < l; });
  return it != checkpoints_.end() && it->line == line ? &*it : nullptr;
}

void LineStateCache::storeCheckpoint(int64_t line, LexState state) {
  auto it = std::lower_bound(checkpoints_.begin(), checkpoints_.end(), line,
                             [](const Checkpoint& c, int64_t l) { return c.line < l; });
  if (it != checkpoints_.end() && it->line == line) it->state = state;
  else checkpoints_.insert(it, {line, state});
}

LexState LineStateCache::lexOne(const LineProvider& lines, int64_t line, LexState state, std::vector<Token>* out) {
  ++linesLexed_;
  scratch_.clear();
  // With no output vector the tokens go to `scratch_` and are discarded; only the returned state
  // matters.
  const LexState next = lexer_->lexLine(lines.line(line), state, out ? *out : scratch_);
  return next;
}

LexState LineStateCache::stateAt(const LineProvider& lines, int64_t line) {
  line = std::clamp<int64_t>(line, 0, std::max<int64_t>(lines.lineCount() - 1, 0));
  // Hit when `tokens()` has just lexed the line before this one.
  if (line == nextLine_) return nextState_;
  for (;;) {
    // A mark equal to `line` does not count, because the state at the start of that line is still
    // trusted.
    const bool suspect = !dirty_.empty() && dirty_.front() < line;
    // Start from a checkpoint that no edit made suspect.
    const int64_t limit = suspect ? dirty_.front() : line;
    Checkpoint from = checkpointAtOrBefore(limit);
    int64_t at = from.line;
    LexState state = from.state;
    int64_t lastStored = at;
    bool converged = false;
    while (at < line) {
      state = lexOne(lines, at, state, nullptr);
      ++at;
      // Past the first dirty line, each stored checkpoint is either confirmed or overwritten.
      if (suspect && at > dirty_.front()) {
        if (Checkpoint* c = findCheckpoint(at)) {
          if (c->state == state) {
            // Met the old states again: everything up to the next edit after this line holds.
            dirty_.erase(dirty_.begin(), std::lower_bound(dirty_.begin(), dirty_.end(), at));
            converged = true;
            break;
          }
          c->state = state;
          lastStored = at;
          continue;
        }
      }
      if (at - lastStored >= kCheckpointEvery) {
        storeCheckpoint(at, state);
        lastStored = at;
      }
    }
    // The dirty marks before `at` are gone, so the next pass may start from a later checkpoint or
    // find nothing suspect.
    if (converged) continue;  // look again from the trusted checkpoint nearest the line
    if (suspect) {
      // Lexed through every edit before the line: the states up to it are right now.
      dirty_.erase(dirty_.begin(), std::lower_bound(dirty_.begin(), dirty_.end(), line));
      // Lexing stopped at `line`, so the states after it are still unverified, and `line` becomes
      // the new first mark.
      dirty_.insert(dirty_.begin(), line);
      storeCheckpoint(line, state);
    }
    return state;
  }
}

const std::vector<Token>& LineStateCache::tokens(const LineProvider& lines, int64_t line) {
  if (line < 0 || line >= lines.lineCount()) return kNoTokens;
  if (auto it = tokens_.find(line); it != tokens_.end()) return it->second;
  const LexState state = stateAt(lines, line);
  if (tokens_.size() >= kMaxCachedLines) tokens_.clear();
  std::vector<Token>& out = tokens_[line];
  // Keeps the state after this line so the next line's `stateAt` returns it at once.
  nextState_ = lexOne(lines, line, state, &out);
  nextLine_ = line + 1;
  return out;
}

}  // namespace syntax

#include "syntax/line_cache.h"

#include <algorithm>

namespace syntax {

namespace {
const PlainLexer kPlainLexer;
const std::vector<Token> kNoTokens;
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
  reach_ = 0;
  dirty_.clear();
  wanted_ = -1;
  tokens_.clear();
  nextLine_ = -1;
}

void LineStateCache::noteEdit(int64_t first, int64_t removed, int64_t inserted, int32_t version) {
  version_ = version;
  tokens_.clear();
  nextLine_ = -1;
  // Lines drawn with provisional states are drawn again, and ask again, on the next frame.
  wanted_ = -1;
  first = std::max<int64_t>(first, 0);
  removed = std::max<int64_t>(removed, 1);
  inserted = std::max<int64_t>(inserted, 1);
  const int64_t delta = inserted - removed;
  const int64_t oldEnd = first + removed;  // the old index of the first line after the edit
  std::vector<Checkpoint> kept;
  kept.reserve(checkpoints_.size());
  for (const Checkpoint& c : checkpoints_) {
    if (c.line <= first) kept.push_back(c);
    else if (c.line >= oldEnd) kept.push_back({c.line + delta, c.state});
    // checkpoints at the starts of removed lines are gone
  }
  checkpoints_ = std::move(kept);
  if (reach_ >= oldEnd) reach_ += delta;
  else if (reach_ > first) reach_ = first;
  for (int64_t& d : dirty_) {
    if (d > first) d = d >= oldEnd ? d + delta : first;
  }
  dirty_.push_back(first);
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
  const LexState next = lexer_->lexLine(lines.line(line), state, out ? *out : scratch_);
  return next;
}

int64_t LineStateCache::trustedEnd() const { return dirty_.empty() ? reach_ : std::min(reach_, dirty_.front()); }

LexState LineStateCache::stateAt(const LineProvider& lines, int64_t line) {
  line = std::clamp<int64_t>(line, 0, std::max<int64_t>(lines.lineCount() - 1, 0));
  if (line == nextLine_) {
    lastProvisional_ = nextProvisional_;
    if (nextProvisional_) wanted_ = std::max(wanted_, line);
    return nextState_;
  }
  // Far below every trusted state there is nothing to try; below an edit the old states are often
  // met again within a few lines, so that is tried within the same bound.
  const bool suspect = !dirty_.empty() && dirty_.front() < line;
  if (suspect || line - checkpointAtOrBefore(std::min(line, reach_)).line <= limits_.maxCatchUp) {
    if (auto state = exactState(lines, line, limits_.maxCatchUp)) {
      lastProvisional_ = false;
      return *state;
    }
  }
  lastProvisional_ = true;
  wanted_ = std::max(wanted_, line);
  return guessState(lines, line);
}

std::optional<LexState> LineStateCache::exactState(const LineProvider& lines, int64_t line, int64_t budget) {
  for (;;) {
    const bool suspect = !dirty_.empty() && dirty_.front() < line;
    // Start from a checkpoint that no edit made suspect.
    const int64_t limit = suspect ? dirty_.front() : line;
    Checkpoint from = checkpointAtOrBefore(limit);
    int64_t at = from.line;
    LexState state = from.state;
    int64_t lastStored = at;
    bool converged = false;
    while (at < line) {
      if (budget-- <= 0) {
        // Every state computed here is exact: keep what was stored, so that the next try (or a
        // scan) goes on from there.
        if (suspect && lastStored > dirty_.front()) {
          dirty_.erase(dirty_.begin(), std::lower_bound(dirty_.begin(), dirty_.end(), lastStored));
          if (dirty_.empty() || dirty_.front() != lastStored) dirty_.insert(dirty_.begin(), lastStored);
        }
        reach_ = std::max(reach_, lastStored);
        return std::nullopt;
      }
      state = lexOne(lines, at, state, nullptr);
      ++at;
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
    if (converged) continue;  // look again from the trusted checkpoint nearest the line
    if (suspect) {
      // Lexed through every edit before the line: the states up to it are right now.
      dirty_.erase(dirty_.begin(), std::lower_bound(dirty_.begin(), dirty_.end(), line));
      dirty_.insert(dirty_.begin(), line);
      storeCheckpoint(line, state);
    }
    reach_ = std::max(reach_, line);
    return state;
  }
}

LexState LineStateCache::guessState(const LineProvider& lines, int64_t line) {
  // The nearest stored state (one an edit made suspect is still the best guess there is), else the
  // initial state a little above the line: right unless a comment or string spans the gap.
  Checkpoint from = checkpointAtOrBefore(line);
  if (line - from.line > limits_.guessLookback) from = {line - limits_.guessLookback, LexState{}};
  LexState state = from.state;
  for (int64_t at = from.line; at < line; ++at) state = lexOne(lines, at, state, nullptr);
  return state;
}

const std::vector<Token>& LineStateCache::tokens(const LineProvider& lines, int64_t line) {
  if (line < 0 || line >= lines.lineCount()) return kNoTokens;
  if (auto it = tokens_.find(line); it != tokens_.end()) {
    // The next line goes on from this one's end state, as when it was lexed.
    nextState_ = it->second.end;
    nextLine_ = line + 1;
    nextProvisional_ = it->second.provisional;
    return it->second.tokens;
  }
  const LexState state = stateAt(lines, line);
  if (tokens_.size() >= kMaxCachedLines) tokens_.clear();
  CachedLine& out = tokens_[line];
  nextState_ = lexOne(lines, line, state, &out.tokens);
  nextLine_ = line + 1;
  nextProvisional_ = lastProvisional_;
  out.end = nextState_;
  out.provisional = nextProvisional_;
  return out.tokens;
}

// ---- settling provisional lines ----

std::optional<ScanJob> LineStateCache::pendingScan(int64_t lineCount) const {
  if (settled()) return std::nullopt;
  // From the last trusted state before the wanted line (a stretch without checkpoints, such as many
  // pasted lines, may lie before it even in trusted text).
  const Checkpoint from = checkpointAtOrBefore(std::min(wanted_, trustedEnd()));
  if (from.line >= lineCount) return std::nullopt;
  return ScanJob{from.line, from.state, lineCount, version_};
}

void LineStateCache::acceptScan(int32_t version, int64_t from, std::span<const LexState> states) {
  // A scan starts at a trusted state no further than reach_; anything else is from another text.
  if (version != version_ || states.empty() || from < 0 || from > reach_) return;
  tokens_.clear();
  nextLine_ = -1;
  // The states are exact. Where they meet a state stored before an edit, the stored ones hold again
  // up to the next edit; edits passed without that are settled up to the scan's end.
  const int64_t end = from + static_cast<int64_t>(states.size());
  auto nextDirty = std::lower_bound(dirty_.begin(), dirty_.end(), from);
  bool open = false;  // a suspect stretch is being lexed through
  int64_t lastStored = from;
  auto ci = static_cast<size_t>(std::upper_bound(checkpoints_.begin(), checkpoints_.end(), from,
                                                 [](int64_t l, const Checkpoint& c) { return l < c.line; }) -
                                checkpoints_.begin());
  for (int64_t at = from + 1; at <= end; ++at) {
    const LexState state = states[static_cast<size_t>(at - from - 1)];
    for (; nextDirty != dirty_.end() && *nextDirty < at; ++nextDirty) open = true;
    if (ci < checkpoints_.size() && checkpoints_[ci].line == at) {
      if (open && checkpoints_[ci].state == state) {
        nextDirty = dirty_.erase(std::lower_bound(dirty_.begin(), nextDirty, from), nextDirty);
        open = false;
      }
      checkpoints_[ci++].state = state;
      lastStored = at;
    } else if (at - lastStored >= kCheckpointEvery || at == end) {  // the next scan resumes at the end
      checkpoints_.insert(checkpoints_.begin() + static_cast<std::ptrdiff_t>(ci++), {at, state});
      lastStored = at;
    }
  }
  if (open) {
    nextDirty = dirty_.erase(std::lower_bound(dirty_.begin(), nextDirty, from), nextDirty);
    if (nextDirty == dirty_.end() || *nextDirty != end) dirty_.insert(nextDirty, end);
  }
  reach_ = std::max(reach_, end);
  noteSettled();
}

void LineStateCache::noteSettled() {
  if (wanted_ >= 0 && wanted_ - checkpointAtOrBefore(std::min(wanted_, trustedEnd())).line <= limits_.maxCatchUp)
    wanted_ = -1;
}

void LineStateCache::settle(const LineProvider& lines) {
  while (auto job = pendingScan(lines.lineCount())) {
    job->until = std::min(job->until, std::max(wanted_, job->from + 1));
    const std::vector<LexState> states = scanStates(*lexer_, lines, *job);
    if (states.empty()) break;
    acceptScan(job->version, job->from, states);
  }
}

std::vector<LexState> scanStates(const Lexer& lexer, const LineProvider& lines, const ScanJob& job,
                                 std::stop_token stop) {
  std::vector<LexState> out;
  const int64_t until = std::min(job.until, lines.lineCount());
  if (until <= job.from) return out;
  out.reserve(static_cast<size_t>(until - job.from));
  std::vector<Token> scratch;
  LexState state = job.state;
  for (int64_t at = job.from; at < until; ++at) {
    if ((at & 1023) == 0 && stop.stop_requested()) break;
    scratch.clear();
    state = lexer.lexLine(lines.line(at), state, scratch);
    out.push_back(state);
  }
  return out;
}

}  // namespace syntax

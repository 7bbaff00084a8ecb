// Buffer edits, transactions, undo and redo, the modified flag and version counting.
#include "text/buffer.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>

#include "util/format.h"

namespace textbuf {

namespace {

struct Range {
  int64_t from;
  int64_t to;
};

// Both ends are clamped to [0, size] and then swapped if reversed. Example: size 10 with a 12 and
// b 3 gives {3, 10}.
Range ordered(const Snapshot& s, ByteOffset a, ByteOffset b) {
  int64_t n = s.size();
  int64_t x = std::clamp<int64_t>(a.value, 0, n);
  int64_t y = std::clamp<int64_t>(b.value, 0, n);
  return x <= y ? Range{x, y} : Range{y, x};
}

// Length of the common start of the snapshot and text.
int64_t commonPrefix(const Snapshot& s, std::string_view text) {
  int64_t same = 0;
  s.forEachChunk(ByteOffset{0}, s.end(), [&](std::string_view chunk) {
    // n stops at whichever ends first, chunk or text. The callback returns true only when the
    // whole chunk matched, so a mismatch or the end of text ends the count.
    size_t n = std::min(chunk.size(), text.size() - static_cast<size_t>(same));
    auto diff = std::mismatch(chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(n),
                              text.begin() + static_cast<ptrdiff_t>(same));
    size_t k = static_cast<size_t>(diff.first - chunk.begin());
    same += static_cast<int64_t>(k);
    return k == chunk.size();
  });
  return same;
}

// Length of the common end of the snapshot and text, not reaching into the first `limit` bytes of
// either.
int64_t commonSuffix(const Snapshot& s, std::string_view text, int64_t limit) {
  // limit keeps the suffix from overlapping the prefix. Example: old "aa" and new "aaa" give
  // prefix 2, so maxLen is 0 and the inserted middle is the final "a".
  int64_t maxLen = std::min(s.size(), static_cast<int64_t>(text.size())) - limit;
  if (maxLen <= 0) return 0;
  int64_t same = 0;
  // Reached only when maxLen is positive, so the text is not empty and size - 1 is a valid offset.
  rope::ChunkCursor cur = s.chunks(ByteOffset{s.size() - 1});
  while (cur.valid() && same < maxLen) {
    std::string_view chunk = cur.chunk();
    // Bytes of this chunk not yet compared, read from their end.
    int64_t chunkEnd = s.size() - same - cur.chunkStart();
    for (int64_t i = chunkEnd - 1; i >= 0 && same < maxLen; --i) {
      if (chunk[static_cast<size_t>(i)] != text[text.size() - 1 - static_cast<size_t>(same)]) return same;
      ++same;
    }
    if (!cur.prev()) break;
  }
  return same;
}

}  // namespace

Buffer::Buffer(std::string_view fileText, BufferOptions options)
    : options_(std::move(options)),
      history_(UndoHistory::Options{options_.typingPauseMs, options_.maxUndoSteps}),
      log_(1, ChangeLog::Limits{options_.changeLogVersions, options_.changeLogChanges}) {
  LineEnding ending = detectLineEnding(fileText);
  // LF text is held as it is, so it is built straight from the caller's bytes.
  current_ = Snapshot(ending == LineEnding::LF ? rope::build(fileText) : rope::build(toBufferText(fileText, ending)), 1,
                      ending);
  // Clearing history before taking the saved state makes a freshly loaded buffer unmodified.
  history_.clear();
  savedState_ = history_.stateId();
}

int64_t Buffer::nowMs() const {
  if (options_.clockMs) return options_.clockMs();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Version Buffer::nextVersion() {
  // 2^31 - 1 edits are out of reach in practice; the counter stops there rather than wrap around
  // to versions already handed out.
  Version v = current_.version();
  return v < std::numeric_limits<Version>::max() ? v + 1 : v;
}

// The same root and version under a new ending: no change is logged and no undo step is made.
void Buffer::setLineEnding(LineEnding ending) { current_ = Snapshot(current_.root(), current_.version(), ending); }

void Buffer::markSaved() {
  savedState_ = history_.stateId();
  // Ends the typing group so text typed after the save becomes a separate step, and undo can land
  // exactly on the saved text.
  history_.breakGroup();
}

SavePoint Buffer::savePoint() {
  history_.breakGroup();
  return SavePoint{history_.stateId()};
}

// ---- edits ----

void Buffer::show(rope::NodeRef root, std::span<const Change> changes) {
#ifndef NDEBUG
  // The full walk reads every byte; above a few MiB only the top of the tree is walked, so that debug
  // builds stay usable on large files.
  rope::checkInvariants(root, rope::size(root) <= (4 << 20) ? rope::CheckDepth::Full : rope::CheckDepth::Top);
#endif
  // Every version change from an edit, undo or redo passes through here, so the version, change
  // log and lastChanges_ always move together.
  Version v = nextVersion();
  current_ = Snapshot(std::move(root), v, lineEnding());
  log_.record(v, changes);
  lastChanges_.assign(changes.begin(), changes.end());
}

void Buffer::commit(rope::NodeRef root, UndoStep step, TypedKind kind) {
  show(std::move(root), step.changes);
  // History is updated after the text is shown; the time lets typing within the pause join the
  // open step.
  history_.push(std::move(step), kind, nowMs());
}

void Buffer::replace(ByteOffset a, ByteOffset b, std::string_view text, EditOrigin origin) {
  Range r = ordered(current_, a, b);
  // An edit that changes nothing returns before any version or undo step is made.
  if (r.from == r.to && text.empty()) return;
  UndoStep step;
  step.origin = origin;
  step.changes = {Change{ByteOffset{r.from}, r.to - r.from, static_cast<int64_t>(text.size())}};
  // Small steps keep the removed and inserted texts; larger ones keep both tree roots, so undo and
  // redo swap roots instead of replaying the text.
  bool small = r.to - r.from <= kTextStepMaxBytes && static_cast<int64_t>(text.size()) <= kTextStepMaxBytes;
  if (small) {
    step.removed.push_back(current_.text(ByteOffset{r.from}, ByteOffset{r.to}));
    step.inserted.emplace_back(text);
  } else {
    step.before = current_.root();
  }
  rope::NodeRef root = rope::replace(current_.root(), r.from, r.to, text);
  if (!small) step.after = root;
  // Only typing is classified, so commands never join a typing group.
  TypedKind kind = origin == EditOrigin::Typing ? classifyTyped(r.to - r.from, text) : TypedKind::None;
  commit(std::move(root), std::move(step), kind);
}

void Buffer::insert(ByteOffset at, std::string_view text, EditOrigin origin) { replace(at, at, text, origin); }

void Buffer::erase(ByteOffset from, ByteOffset to, EditOrigin origin) { replace(from, to, {}, origin); }

util::Status Buffer::apply(std::span<const Edit> edits, EditOrigin origin) {
  return applyEdits(edits, origin, Join::No);
}

util::Status Buffer::applyJoined(std::span<const Edit> edits) {
  return applyEdits(edits, EditOrigin::Command, Join::WithLast);
}

util::Status Buffer::applyEdits(std::span<const Edit> edits, EditOrigin origin, Join join) {
  std::vector<Range> ranges;
  ranges.reserve(edits.size());
  for (const Edit& e : edits) ranges.push_back(ordered(current_, e.from, e.to));
  std::vector<size_t> order(edits.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Same start: an insertion goes before a replacement there, and equal ranges keep the given order.
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return ranges[x].from != ranges[y].from ? ranges[x].from < ranges[y].from : ranges[x].to < ranges[y].to;
  });
  for (size_t i = 1; i < order.size(); ++i) {
    const Range& prev = ranges[order[i - 1]];
    const Range& cur = ranges[order[i]];
    // Ranges that only touch are allowed: 2..5 then 5..7 pass, but 2..5 then 4..6 are refused
    // before anything changes.
    if (cur.from < prev.to) {
      return util::fail(util::format("overlapping edits: %d..%d and %d..%d", prev.from, prev.to, cur.from, cur.to));
    }
  }
  UndoStep step;
  step.origin = origin;
  step.changes.reserve(edits.size());
  int64_t bytes = 0;
  // Removed and inserted bytes both count toward the small-step limit.
  for (size_t i : order) bytes += ranges[i].to - ranges[i].from + static_cast<int64_t>(edits[i].text.size());
  bool small = edits.size() <= kTextStepMaxChanges && bytes <= kTextStepMaxBytes;
  rope::NodeRef root = current_.root();
  int64_t delta = 0;
  const Edit* typed = nullptr;
  for (size_t i : order) {
    const Range& r = ranges[i];
    const std::string& text = edits[i].text;
    // An empty edit is skipped, so it records no change and does not become `typed`.
    if (r.from == r.to && text.empty()) continue;
    if (small) {
      step.removed.push_back(current_.text(ByteOffset{r.from}, ByteOffset{r.to}));  // the text before the call
      step.inserted.push_back(text);
    }
    // delta moves original offsets into the partly edited text. Example: 0..2 replaced by "abcd"
    // adds 2, so a later 5..6 is applied at 7..8.
    root = rope::replace(root, r.from + delta, r.to + delta, text);
    // Recorded offsets are in the text after the earlier changes of the step, which undo relies on
    // when it replays them in reverse.
    step.changes.push_back(Change{ByteOffset{r.from + delta}, r.to - r.from, static_cast<int64_t>(text.size())});
    delta += static_cast<int64_t>(text.size()) - (r.to - r.from);
    // Ends at the last change actually made; it is read only when the step has exactly one change.
    typed = &edits[i];
  }
  // All edits were empty: no version and no undo step.
  if (step.changes.empty()) return {};
  if (!small) {
    step.before = current_.root();
    step.after = root;
  }
  if (join == Join::WithLast) {
    show(std::move(root), step.changes);
    // join instead of push: no new undo step is made, so one undo reverts both and an open typing
    // group stays open.
    history_.join(std::move(step), nowMs());
    return {};
  }
  TypedKind kind = TypedKind::None;
  if (origin == EditOrigin::Typing && step.changes.size() == 1) kind = classifyTyped(step.changes[0].removed, typed->text);
  commit(std::move(root), std::move(step), kind);
  return {};
}

void Buffer::reset(std::string_view fileText) {
  LineEnding ending = detectLineEnding(fileText);
  int64_t oldSize = current_.size();
  rope::NodeRef root =
      ending == LineEnding::LF ? rope::build(fileText) : rope::build(toBufferText(fileText, ending));
  Version v = nextVersion();
  // The whole old text is reported as replaced, and the log restarts at v, so offsets from earlier
  // versions can no longer be mapped.
  lastChanges_ = {Change{ByteOffset{0}, oldSize, rope::size(root)}};
  current_ = Snapshot(std::move(root), v, ending);
  history_.clear();
  savedState_ = history_.stateId();
  log_.restart(v);
}

void Buffer::replaceAll(std::string_view text) {
  // Example: old "abXcd" and new "abYYcd" give prefix 2 and suffix 2, so only 2..3 is replaced by
  // "YY". The same text gives prefix = size, suffix 0 and an empty edit, which replace ignores.
  int64_t prefix = commonPrefix(current_, text);
  int64_t suffix = commonSuffix(current_, text, prefix);
  int64_t oldEnd = current_.size() - suffix;
  std::string_view middle = text.substr(static_cast<size_t>(prefix), text.size() - static_cast<size_t>(prefix + suffix));
  replace(ByteOffset{prefix}, ByteOffset{oldEnd}, middle, EditOrigin::Command);
}

// ---- undo ----

bool Buffer::undo() {
  const UndoStep* step = history_.undo();
  if (!step) return false;
  std::vector<Change> inverse;
  inverse.reserve(step->changes.size());
  rope::NodeRef root = step->before;
  // A tree step restores its saved root at once; a text step is replayed backwards from the
  // current text.
  if (!step->byTree()) root = current_.root();
  // Last change first, since each change's offset is valid only in the text before later changes.
  // Each inverse swaps the removed and inserted lengths, and in this order the list is sequential
  // again.
  for (size_t i = step->changes.size(); i-- > 0;) {
    const Change& c = step->changes[i];
    if (!step->byTree()) root = rope::replace(root, c.at.value, c.at.value + c.inserted, step->removed[i]);
    inverse.push_back(Change{c.at, c.inserted, c.removed});
  }
  show(std::move(root), inverse);
  return true;
}

bool Buffer::redo() {
  const UndoStep* step = history_.redo();
  if (!step) return false;
  // A tree step takes its saved root; a text step replays its changes forward, each at its
  // recorded sequential offset.
  rope::NodeRef root = step->after;
  if (!step->byTree()) {
    root = current_.root();
    for (size_t i = 0; i < step->changes.size(); ++i) {
      const Change& c = step->changes[i];
      root = rope::replace(root, c.at.value, c.at.value + c.removed, step->inserted[i]);
    }
  }
  show(std::move(root), step->changes);
  return true;
}

}  // namespace textbuf

// Queries on an immutable snapshot: lines, positions in bytes and UTF-16 units, characters and text.
#include "text/snapshot.h"

#include <algorithm>
#include <cstring>

#include "util/utf8.h"

namespace textbuf {

Snapshot::Snapshot(rope::NodeRef root, Version version, LineEnding ending)
    : root_(std::move(root)), version_(version), ending_(ending) {}

int64_t Snapshot::size() const { return rope::size(root_); }
int64_t Snapshot::lineCount() const { return rope::newlineCount(root_) + 1; }

ByteOffset Snapshot::clamp(ByteOffset offset) const { return ByteOffset{std::clamp<int64_t>(offset.value, 0, size())}; }
LineIndex Snapshot::clamp(LineIndex line) const {
  return LineIndex{std::clamp<int64_t>(line.value, 0, lineCount() - 1)};
}

// ---- lines ----

ByteOffset Snapshot::lineStart(LineIndex line) const {
  return ByteOffset{rope::offsetAfterNewline(root_, clamp(line).value)};
}

ByteOffset Snapshot::lineEnd(LineIndex line) const {
  line = clamp(line);
  if (line.value + 1 >= lineCount()) return end();
  return ByteOffset{rope::offsetAfterNewline(root_, line.value + 1) - 1};
}

std::string Snapshot::lineText(LineIndex line) const { return text(lineStart(line), lineEnd(line)); }

LineIndex Snapshot::lineOf(ByteOffset offset) const {
  return LineIndex{rope::newlinesBefore(root_, clamp(offset).value)};
}

// ---- positions ----
//
// Each conversion first tries to do all its work inside the one chunk it lands in, which is one walk
// down the tree. When a character or the line's start lies across a chunk edge it takes the general
// way, which reads across chunks.

namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Moves local back to the start of the character that holds it, looking no further back than floor
// (a line start, or 0). False when the answer may depend on bytes outside [floor, chunk end): a
// character read near the chunk's end, or one that may have begun in an earlier chunk.
bool snapInChunk(std::string_view chunk, int64_t floor, int64_t& local) {
  if (local + 4 > static_cast<int64_t>(chunk.size())) return false;
  if (!isContinuation(chunk[static_cast<size_t>(local)])) return true;
  if (floor == 0 && local < 3) return false;
  // Past a line start nothing reaches back: the byte before it is a line feed.
  std::string_view from = chunk.substr(static_cast<size_t>(floor));
  local = floor + static_cast<int64_t>(util::utf8::floor(from, static_cast<size_t>(local - floor)));
  return true;
}

}  // namespace

bool Snapshot::findInChunk(ByteOffset offset, InChunk& out) const {
  rope::LeafHit hit = rope::findLeaf(root_, offset.value);
  if (!hit.leaf) return false;
  out.chunk = hit.leaf->text();
  out.chunkStart = hit.start;
  out.local = offset.value - hit.start;
  if (out.local < 3 || !snapInChunk(out.chunk, 0, out.local)) return false;
  int64_t start = out.local;
  while (start > 0 && out.chunk[static_cast<size_t>(start - 1)] != '\n') --start;
  if (start == 0 && hit.start != 0) return false;  // the line began in an earlier chunk
  out.lineLocal = start;
  out.line = LineIndex{hit.newlinesBefore + rope::countNewlines(out.chunk.data(), static_cast<size_t>(start))};
  return true;
}

LineByteColumn Snapshot::toLineByteColumn(ByteOffset offset) const {
  offset = clamp(offset);
  InChunk in;
  if (findInChunk(offset, in)) return LineByteColumn{in.line, ByteColumn{in.local - in.lineLocal}};
  offset = snapToCharStart(offset);
  rope::LineLocation loc = rope::locateLine(root_, offset.value);
  return LineByteColumn{LineIndex{loc.line}, ByteColumn{offset.value - loc.lineStart}};
}

ByteOffset Snapshot::fromLineByteColumn(LineByteColumn pos) const {
  if (pos.line.value >= lineCount()) return end();
  if (pos.line.value < 0) return ByteOffset{0};
  int64_t column = std::max<int64_t>(0, pos.column.value);
  rope::LineStartHit hit = rope::findLineStart(root_, pos.line.value);
  if (hit.leaf) {
    std::string_view chunk = hit.leaf->text();
    int64_t size = static_cast<int64_t>(chunk.size());
    int64_t reach = std::min(size, hit.local + column);
    const void* nl = reach > hit.local ? std::memchr(chunk.data() + hit.local, '\n', static_cast<size_t>(reach - hit.local)) : nullptr;
    if (nl) return ByteOffset{hit.leafStart + (static_cast<const char*>(nl) - chunk.data())};  // clamped to the line end
    int64_t local = hit.local + column;
    if (column == 0 && hit.local < size) return ByteOffset{hit.leafStart + local};
    if (local < size && snapInChunk(chunk, hit.local, local)) return ByteOffset{hit.leafStart + local};
  }
  ByteOffset start = lineStart(pos.line);
  ByteOffset stop = lineEnd(pos.line);
  ByteOffset at{std::clamp<int64_t>(start.value + column, start.value, stop.value)};
  return snapToCharStart(at);
}

LineUtf16Column Snapshot::toLineUtf16Column(ByteOffset offset) const {
  offset = clamp(offset);
  InChunk in;
  if (findInChunk(offset, in)) {
    std::string_view prefix = in.chunk.substr(static_cast<size_t>(in.lineLocal), static_cast<size_t>(in.local - in.lineLocal));
    return LineUtf16Column{in.line, Utf16Column{static_cast<int64_t>(util::utf8::utf16Length(prefix))}};
  }
  offset = snapToCharStart(offset);
  rope::LineLocation loc = rope::locateLine(root_, offset.value);
  // Characters may be cut by chunk edges; the counter reads them whole.
  util::utf8::Utf16Counter units;
  forEachChunk(ByteOffset{loc.lineStart}, offset, [&](std::string_view chunk) {
    units.feed(chunk);
    return true;
  });
  return LineUtf16Column{LineIndex{loc.line}, Utf16Column{static_cast<int64_t>(units.total())}};
}

ByteOffset Snapshot::fromLineUtf16Column(LineUtf16Column pos) const {
  if (pos.line.value >= lineCount()) return end();
  if (pos.line.value < 0) return ByteOffset{0};
  int64_t column = pos.column.value;
  rope::LineStartHit hit = rope::findLineStart(root_, pos.line.value);
  if (column <= 0) return ByteOffset{hit.leafStart + hit.local};
  if (hit.leaf) {
    // The walk inside the chunk holds when the line ends there, or when it stops at least four bytes
    // before the chunk's end (every character it read was whole).
    std::string_view rest = hit.leaf->text().substr(static_cast<size_t>(hit.local));
    const size_t nl = rest.find('\n');
    std::string_view part = rest.substr(0, nl);
    const size_t at = util::utf8::byteAtUtf16(part, static_cast<size_t>(column));
    if (nl != std::string_view::npos || at + 4 <= part.size()) return ByteOffset{hit.leafStart + hit.local + static_cast<int64_t>(at)};
  }
  // Lines are short in practice; a very long line is read only up to the bytes the column can reach.
  ByteOffset start = lineStart(pos.line);
  ByteOffset stop = lineEnd(pos.line);
  int64_t reach = std::min<int64_t>(stop - start, column * 4);
  std::string line = text(start, start + reach);
  return start + static_cast<int64_t>(util::utf8::byteAtUtf16(line, static_cast<size_t>(column)));
}

// ---- characters ----

char Snapshot::byteAt(ByteOffset offset) const { return rope::byteAt(root_, offset.value); }

util::utf8::Decoded Snapshot::charAt(ByteOffset offset) const {
  offset = clamp(offset);
  char buf[4];
  int64_t n = rope::copyOut(root_, offset.value, offset.value + 4, buf);
  return util::utf8::decode(std::string_view(buf, static_cast<size_t>(n)));
}

ByteOffset Snapshot::snapToCharStart(ByteOffset offset) const {
  offset = clamp(offset);
  if (offset.value == 0 || offset.value >= size()) return offset;
  // A character holding offset starts at most three bytes before it and is at most four bytes long:
  // that window, read in one walk down the tree, decides.
  char win[7];
  const int64_t from = std::max<int64_t>(0, offset.value - 3);
  const int64_t n = rope::copyOut(root_, from, offset.value + 4, win);
  return ByteOffset{from + static_cast<int64_t>(util::utf8::floor(std::string_view(win, static_cast<size_t>(n)),
                                                                   static_cast<size_t>(offset.value - from)))};
}

ByteOffset Snapshot::nextChar(ByteOffset offset) const {
  offset = snapToCharStart(offset);
  if (offset.value >= size()) return end();
  return offset + static_cast<int64_t>(charAt(offset).len);
}

ByteOffset Snapshot::prevChar(ByteOffset offset) const {
  offset = clamp(offset);
  if (offset.value == 0) return offset;
  return snapToCharStart(offset - 1);
}

// ---- text ----

std::string Snapshot::text(ByteOffset from, ByteOffset to) const {
  std::string out;
  rope::appendTo(root_, from.value, to.value, out);
  return out;
}

std::string Snapshot::text() const { return text(ByteOffset{0}, end()); }

void Snapshot::forEachChunk(ByteOffset from, ByteOffset to, const std::function<bool(std::string_view)>& fn) const {
  from = clamp(from);
  to = clamp(to);
  if (to <= from) return;
  rope::ChunkCursor cur(root_, from.value);
  while (cur.valid()) {
    std::string_view c = cur.chunk();
    int64_t cs = cur.chunkStart();
    int64_t a = std::max<int64_t>(from.value, cs);
    int64_t b = std::min<int64_t>(to.value, cs + static_cast<int64_t>(c.size()));
    if (a < b && !fn(c.substr(static_cast<size_t>(a - cs), static_cast<size_t>(b - a)))) return;
    if (cs + static_cast<int64_t>(c.size()) >= to.value || !cur.next()) return;
  }
}

}  // namespace textbuf

// Queries on an immutable snapshot: lines, positions in bytes and UTF-16 units, characters and text.
#include "text/snapshot.h"

#include <algorithm>
#include <cstring>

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

// Moves local back to the start of the character that holds it, looking no further back than floor.
// False when the answer may depend on bytes outside [floor, chunk end).
bool snapInChunk(std::string_view chunk, int64_t floor, int64_t& local) {
  if (local + 4 > static_cast<int64_t>(chunk.size())) return false;
  if (!isContinuation(chunk[static_cast<size_t>(local)])) return true;
  for (int64_t back = 1; back <= 3; ++back) {
    if (local - back < floor) return floor == local - back + 1 && floor > 0;  // a line start is below
    if (isContinuation(chunk[static_cast<size_t>(local - back)])) continue;
    DecodedChar c = decodeUtf8(chunk.substr(static_cast<size_t>(local - back)));
    if (c.valid && c.length > back) local -= back;
    return true;
  }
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
    return LineUtf16Column{in.line, Utf16Column{utf16Length(prefix)}};
  }
  offset = snapToCharStart(offset);
  rope::LineLocation loc = rope::locateLine(root_, offset.value);
  LineIndex line{loc.line};
  int64_t units = 0;
  // The walk may start mid-character at a chunk edge, so decode from a small carried-over window.
  std::string carry;
  forEachChunk(ByteOffset{loc.lineStart}, offset, [&](std::string_view chunk) {
    std::string_view s = chunk;
    if (!carry.empty()) {
      carry.append(chunk.substr(0, std::min<size_t>(chunk.size(), 4)));
      size_t taken = 0;
      size_t carried = carry.size() - std::min<size_t>(chunk.size(), 4);
      while (taken < carried) {
        DecodedChar c = decodeUtf8(std::string_view(carry).substr(taken));
        units += utf16Units(c);
        taken += static_cast<size_t>(c.length);
      }
      s = chunk.substr(taken - carried);
      carry.clear();
    }
    size_t i = 0;
    while (i < s.size()) {
      auto b = static_cast<unsigned char>(s[i]);
      if (b < 0x80) {
        ++units;
        ++i;
        continue;
      }
      DecodedChar c = decodeUtf8(s.substr(i));
      if (!c.valid && s.size() - i < 4) {  // maybe cut by the chunk edge: finish with the next chunk
        carry.assign(s.substr(i));
        return true;
      }
      units += utf16Units(c);
      i += static_cast<size_t>(c.length);
    }
    return true;
  });
  if (!carry.empty()) units += utf16Length(carry);
  return LineUtf16Column{line, Utf16Column{units}};
}

ByteOffset Snapshot::fromLineUtf16Column(LineUtf16Column pos) const {
  if (pos.line.value >= lineCount()) return end();
  if (pos.line.value < 0) return ByteOffset{0};
  int64_t column = pos.column.value;
  rope::LineStartHit hit = rope::findLineStart(root_, pos.line.value);
  if (column <= 0) return ByteOffset{hit.leafStart + hit.local};
  if (hit.leaf) {
    // Walk the line's characters inside the chunk while each one is whole there.
    std::string_view chunk = hit.leaf->text();
    size_t i = static_cast<size_t>(hit.local);
    int64_t units = 0;
    while (i + 4 <= chunk.size()) {
      if (units >= column || chunk[i] == '\n') return ByteOffset{hit.leafStart + static_cast<int64_t>(i)};
      DecodedChar c = decodeUtf8(chunk.substr(i));
      units += utf16Units(c);
      if (units > column) return ByteOffset{hit.leafStart + static_cast<int64_t>(i)};  // inside a surrogate pair
      i += static_cast<size_t>(c.length);
    }
  }
  // Lines are short in practice; a very long line is read only up to the bytes the column can reach.
  ByteOffset start = lineStart(pos.line);
  ByteOffset stop = lineEnd(pos.line);
  int64_t reach = std::min<int64_t>(stop - start, column * 4);
  std::string line = text(start, start + reach);
  return start + utf16ColumnToByte(line, column);
}

// ---- characters ----

char Snapshot::byteAt(ByteOffset offset) const { return rope::byteAt(root_, offset.value); }

DecodedChar Snapshot::charAt(ByteOffset offset) const {
  offset = clamp(offset);
  if (offset.value >= size()) return DecodedChar{0, 0, false};
  char buf[4];
  int64_t n = rope::copyOut(root_, offset.value, offset.value + 4, buf);
  return decodeUtf8(std::string_view(buf, static_cast<size_t>(n)));
}

ByteOffset Snapshot::snapToCharStart(ByteOffset offset) const {
  offset = clamp(offset);
  if (offset.value == 0 || offset.value >= size()) return offset;
  // The byte at offset and up to three before it, read in one walk down the tree.
  char win[4];
  int64_t from = std::max<int64_t>(0, offset.value - 3);
  int64_t n = rope::copyOut(root_, from, offset.value + 1, win);
  int64_t self = n - 1;  // index of the byte at offset
  if ((static_cast<unsigned char>(win[self]) & 0xC0) != 0x80) return offset;  // not a continuation byte
  // A continuation byte belongs to a character that starts up to 3 bytes back, if that start decodes
  // as a valid character long enough to cover it; otherwise it is an invalid byte of its own.
  for (int64_t back = 1; back <= self; ++back) {
    auto b = static_cast<unsigned char>(win[self - back]);
    if ((b & 0xC0) == 0x80) continue;
    DecodedChar c = charAt(offset - back);
    return c.valid && c.length > back ? offset - back : offset;
  }
  return offset;
}

ByteOffset Snapshot::nextChar(ByteOffset offset) const {
  offset = snapToCharStart(offset);
  if (offset.value >= size()) return end();
  return offset + charAt(offset).length;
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

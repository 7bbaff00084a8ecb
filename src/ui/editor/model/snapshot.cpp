// Queries on an immutable snapshot: lines, positions in bytes and UTF-16 units, characters and text.
#include "ui/editor/model/snapshot.h"

#include <algorithm>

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

LineByteColumn Snapshot::toLineByteColumn(ByteOffset offset) const {
  offset = clamp(offset);
  rope::LeafHit hit = rope::findLeaf(root_, offset.value);
  if (!hit.leaf) return LineByteColumn{};
  // Most offsets sit well inside their chunk: snap, count and find the line start there, in one walk
  // down the tree. Offsets whose character may be cut by either edge of the chunk take the general way.
  std::string_view chunk = hit.leaf->text();
  int64_t local = offset.value - hit.start;
  if (local >= 3 && local + 4 <= static_cast<int64_t>(chunk.size())) {
    auto isCont = [&](int64_t i) { return (static_cast<unsigned char>(chunk[static_cast<size_t>(i)]) & 0xC0) == 0x80; };
    if (isCont(local)) {
      for (int64_t back = 1; back <= 3; ++back) {
        if (isCont(local - back)) continue;
        DecodedChar c = decodeUtf8(chunk.substr(static_cast<size_t>(local - back)));
        if (c.valid && c.length > back) local -= back;
        break;
      }
    }
    int64_t start = local;
    while (start > 0 && chunk[static_cast<size_t>(start - 1)] != '\n') --start;
    int64_t before = static_cast<int64_t>(std::count(chunk.begin(), chunk.begin() + start, '\n'));
    LineIndex line{hit.newlinesBefore + before};
    if (start > 0) return LineByteColumn{line, ByteColumn{local - start}};
    return LineByteColumn{line, ByteColumn{hit.start + local - lineStart(line).value}};
  }
  offset = snapToCharStart(offset);
  rope::LineLocation loc = rope::locateLine(root_, offset.value);
  return LineByteColumn{LineIndex{loc.line}, ByteColumn{offset.value - loc.lineStart}};
}

ByteOffset Snapshot::fromLineByteColumn(LineByteColumn pos) const {
  if (pos.line.value >= lineCount()) return end();
  if (pos.line.value < 0) return ByteOffset{0};
  ByteOffset start = lineStart(pos.line);
  ByteOffset stop = lineEnd(pos.line);
  ByteOffset at{std::clamp<int64_t>(start.value + pos.column.value, start.value, stop.value)};
  return snapToCharStart(at);
}

LineUtf16Column Snapshot::toLineUtf16Column(ByteOffset offset) const {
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
  ByteOffset start = lineStart(pos.line);
  if (pos.column.value <= 0) return start;
  // Lines are short in practice; a very long line is read only up to the bytes the column can reach.
  ByteOffset stop = lineEnd(pos.line);
  int64_t reach = std::min<int64_t>(stop - start, pos.column.value * 4);
  std::string line = text(start, start + reach);
  return start + utf16ColumnToByte(line, pos.column.value);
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

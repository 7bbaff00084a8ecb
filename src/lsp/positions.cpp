#include "lsp/positions.h"

#include <algorithm>

#include "util/utf8.h"

namespace lsp {

namespace {

// The byte offset (from the line's start) where the UTF-16 count reaches `col`.
int64_t walkLine(std::string_view line, int64_t col) {
  if (col <= 0) return 0;
  return static_cast<int64_t>(util::utf8::byteAtUtf16(line, static_cast<size_t>(col)));
}

}  // namespace

Position OffsetToPosition(std::string_view text, ByteOffset offset) {
  int64_t off = std::clamp<int64_t>(offset.v, 0, static_cast<int64_t>(text.size()));
  std::string_view before = text.substr(0, static_cast<size_t>(off));
  Position p;
  size_t lineStart = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n') {
      ++p.Line;
      lineStart = i + 1;
    }
  }
  p.Character = UTF16Len(before.substr(lineStart));
  return p;
}

ByteOffset PositionToOffset(std::string_view text, Position pos) {
  size_t start = 0;
  for (int64_t line = 0; line < pos.Line; ++line) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) return {static_cast<int64_t>(text.size())};
    start = nl + 1;
  }
  size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  return {static_cast<int64_t>(start) + walkLine(text.substr(start, end - start), pos.Character)};
}

ByteOffset UTF16ToByte(std::string_view line, Utf16Col col) { return {walkLine(line, col.v)}; }

int64_t UTF16Len(std::string_view text) { return static_cast<int64_t>(util::utf8::utf16Length(text)); }

TextChange DiffChange(std::string_view oldText, std::string_view newText) {
  TextChange c;
  if (oldText == newText) return c;
  // Common prefix, character by character: equal code point and equal encoded length (each
  // invalid byte is a one-byte character of its own).
  size_t pre = 0;
  while (pre < oldText.size() && pre < newText.size()) {
    auto a = util::utf8::decode(oldText, pre);
    auto b = util::utf8::decode(newText, pre);
    if (a.cp != b.cp || a.len != b.len) break;
    pre += a.len;
  }
  // Common suffix, stepping back the same way and never into the prefix of either text.
  size_t oldEnd = oldText.size(), newEnd = newText.size();
  while (oldEnd > pre && newEnd > pre) {
    size_t oa = util::utf8::prev(oldText, oldEnd);
    size_t na = util::utf8::prev(newText, newEnd);
    if (oa < pre || na < pre) break;
    auto a = util::utf8::decode(oldText, oa);
    auto b = util::utf8::decode(newText, na);
    if (a.cp != b.cp || oldEnd - oa != newEnd - na || a.len != oldEnd - oa) break;
    oldEnd = oa;
    newEnd = na;
  }
  c.Start = OffsetToPosition(oldText, {static_cast<int64_t>(pre)});
  c.End = OffsetToPosition(oldText, {static_cast<int64_t>(oldEnd)});
  c.Text = std::string(newText.substr(pre, newEnd - pre));
  c.Changed = true;
  return c;
}

}  // namespace lsp

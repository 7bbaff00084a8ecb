// Position types of the text buffer: byte offsets, line indexes, byte columns and UTF-16 columns are
// distinct small structs so that they cannot be mixed up across the editor and protocol APIs.
// Plain values; any thread. Used by the buffer, its snapshots and every caller that holds a position.
#pragma once
#include <compare>
#include <cstdint>

namespace textbuf {

// A byte offset into the buffer's UTF-8 text (which holds "\n" line breaks only).
struct ByteOffset {
  int64_t value = 0;
  auto operator<=>(const ByteOffset&) const = default;
};

// A line index counted from 0.
struct LineIndex {
  int64_t value = 0;
  auto operator<=>(const LineIndex&) const = default;
};

// A column counted in bytes from the start of its line.
struct ByteColumn {
  int64_t value = 0;
  auto operator<=>(const ByteColumn&) const = default;
};

// A column counted in UTF-16 code units from the start of its line, as the language servers count.
// A code point at or above U+10000 counts 2; any other code point, and each invalid byte, counts 1.
struct Utf16Column {
  int64_t value = 0;
  auto operator<=>(const Utf16Column&) const = default;
};

struct LineByteColumn {
  LineIndex line;
  ByteColumn column;
  auto operator<=>(const LineByteColumn&) const = default;
};

struct LineUtf16Column {
  LineIndex line;
  Utf16Column column;
  auto operator<=>(const LineUtf16Column&) const = default;
};

inline ByteOffset operator+(ByteOffset a, int64_t n) { return ByteOffset{a.value + n}; }
inline ByteOffset operator-(ByteOffset a, int64_t n) { return ByteOffset{a.value - n}; }
inline int64_t operator-(ByteOffset a, ByteOffset b) { return a.value - b.value; }

// The buffer's version: 1 for a new buffer, one more after every edit, undo, redo, reset and
// replaceAll, never reused by the same buffer, and within the protocol's signed 32-bit range.
using Version = int32_t;

}  // namespace textbuf

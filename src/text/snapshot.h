// An immutable view of the buffer's text at one version. Taking one costs a pointer copy; it may be
// copied to and read on any thread while the buffer goes on changing, and it keeps what it held.
// Every query clamps out-of-range input (offsets to 0..size, lines to 0..lineCount-1). Column queries
// never split a character: an offset inside a multi-byte character counts as that character's start.
// Used by the editor view, the language-server sync and the save pipeline.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text/line_ending.h"
#include "text/positions.h"
#include "text/rope.h"
#include "util/utf8.h"

namespace textbuf {

class Snapshot {
 public:
  // An empty text at version 0.
  Snapshot() = default;
  Snapshot(rope::NodeRef root, Version version, LineEnding ending);

  Version version() const { return version_; }
  LineEnding lineEnding() const { return ending_; }

  // ---- sizes and lines ----
  int64_t size() const;
  ByteOffset end() const { return ByteOffset{size()}; }
  bool empty() const { return size() == 0; }
  // Number of "\n" bytes plus one.
  int64_t lineCount() const;
  LineIndex lastLine() const { return LineIndex{lineCount() - 1}; }
  ByteOffset lineStart(LineIndex line) const;
  // The end of the line's text, before its "\n" (or the end of the text on the last line).
  ByteOffset lineEnd(LineIndex line) const;
  int64_t lineLength(LineIndex line) const { return lineEnd(line) - lineStart(line); }
  // The line's text without its "\n".
  std::string lineText(LineIndex line) const;
  LineIndex lineOf(ByteOffset offset) const;

  // ---- positions ----
  LineByteColumn toLineByteColumn(ByteOffset offset) const;
  // Columns past the line's end clamp to it, lines past the last clamp to the end of the text, and a
  // column inside a multi-byte character gives that character's start.
  ByteOffset fromLineByteColumn(LineByteColumn position) const;
  LineUtf16Column toLineUtf16Column(ByteOffset offset) const;
  // Lines past the last give the end of the text; columns past the line's end give the line's end;
  // a column inside a surrogate pair gives the character's own offset.
  ByteOffset fromLineUtf16Column(LineUtf16Column position) const;

  // ---- characters ----
  // The start of the character that holds offset (the offset itself when it starts one).
  ByteOffset snapToCharStart(ByteOffset offset) const;
  // The start of the next character (the end of the text at most).
  ByteOffset nextChar(ByteOffset offset) const;
  // The start of the character before offset (0 at least).
  ByteOffset prevChar(ByteOffset offset) const;
  // The character starting at offset; U+FFFD with length 1 for an invalid byte, length 0 at the end.
  util::utf8::Decoded charAt(ByteOffset offset) const;
  // The byte at offset (0 outside the text).
  char byteAt(ByteOffset offset) const;

  // ---- text ----
  // The bytes [from, to), clamped (empty when from >= to).
  std::string text(ByteOffset from, ByteOffset to) const;
  std::string text() const;
  // Calls fn with the chunks that cover [from, to) in order, without copying; stops when fn returns
  // false. A chunk may end inside a multi-byte character. The views are valid while this snapshot is
  // alive and, for the buffer's current() snapshot, only until the next edit.
  void forEachChunk(ByteOffset from, ByteOffset to, const std::function<bool(std::string_view)>& fn) const;
  // A cursor over the chunks, placed on the chunk that holds offset; it walks both ways.
  rope::ChunkCursor chunks(ByteOffset at) const { return rope::ChunkCursor(root_, clamp(at).value); }

  // True when both hold the same tree (a cheap identity test, not a text comparison).
  bool sameTree(const Snapshot& other) const { return root_.get() == other.root_.get(); }
  const rope::NodeRef& root() const { return root_; }

 private:
  // An offset found inside one chunk together with its line's start, for the fast paths.
  struct InChunk {
    std::string_view chunk;
    int64_t chunkStart = 0;
    int64_t local = 0;      // the offset, snapped to its character's start, within chunk
    int64_t lineLocal = 0;  // the start of its line within chunk
    LineIndex line;
  };
  bool findInChunk(ByteOffset offset, InChunk& out) const;
  ByteOffset clamp(ByteOffset offset) const;
  LineIndex clamp(LineIndex line) const;

  rope::NodeRef root_;
  Version version_ = 0;
  LineEnding ending_ = LineEnding::LF;
};

}  // namespace textbuf

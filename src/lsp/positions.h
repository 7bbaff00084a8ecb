// Conversions between byte offsets into UTF-8 text and LSP positions (line from 0, character in
// UTF-16 code units), and the single-range change between two versions of a text that document
// synchronisation sends. A byte that is not part of valid UTF-8 counts as one character standing
// for U+FFFD, as the JSON writer sends it. Pure functions; any thread.
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/records.h"

namespace lsp {

// A byte offset into UTF-8 text (a whole text, or one line where the function says so).
struct ByteOffset {
  int64_t v = 0;
  friend auto operator<=>(const ByteOffset&, const ByteOffset&) = default;
};

// A column counted in UTF-16 code units, as LSP positions count them.
struct Utf16Col {
  int64_t v = 0;
  friend auto operator<=>(const Utf16Col&, const Utf16Col&) = default;
};

// The position of a byte offset; the offset is clamped to the text.
Position OffsetToPosition(std::string_view text, ByteOffset offset);
// The byte offset of a position; columns beyond a line clamp to its end (before its line feed),
// lines beyond the text clamp to the text's end, and a column inside a surrogate pair gives the
// start of that character.
ByteOffset PositionToOffset(std::string_view text, Position pos);
// The byte offset within one line (no line feed) of a UTF-16 column, clamped the same way.
ByteOffset UTF16ToByte(std::string_view line, Utf16Col col);
// The number of UTF-16 code units of the text.
int64_t UTF16Len(std::string_view text);

// The change that turns `oldText` into `newText`: the range in the old text and its replacement.
// `Changed` is false when the texts are equal.
struct TextChange {
  Position Start;
  Position End;
  std::string Text;
  bool Changed = false;
};
TextChange DiffChange(std::string_view oldText, std::string_view newText);

}  // namespace lsp

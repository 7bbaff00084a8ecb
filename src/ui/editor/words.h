// Word boundaries inside one line of text: what Ctrl+Left/Right jump over, what a double click
// selects and which word under the caret has its other occurrences marked. Letters, digits and "_"
// form words (any script); other visible characters form punctuation runs. Pure functions; any thread.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace ui::editor {

enum class CharClass { Space, Word, Punct };

CharClass classOf(char32_t cp);

// A byte range [begin, end) inside a line.
struct ByteSpan {
  size_t begin = 0;
  size_t end = 0;
  bool empty() const { return begin == end; }
  bool operator==(const ByteSpan&) const = default;
};

// Ctrl+Right: skips blanks, then one run of word or punctuation characters. Returns `i` unchanged only
// at the end of the line.
size_t wordRight(std::string_view line, size_t i);
// Ctrl+Left: skips blanks backwards, then one run of one class.
size_t wordLeft(std::string_view line, size_t i);

// The run of one class around the character at byte i (a double click); at the end of the line the
// last character decides.
ByteSpan runAt(std::string_view line, size_t i);

// The word (letters, digits, "_") that touches byte i, preferring the one that starts at i; nullopt
// when none does.
std::optional<ByteSpan> findWordAt(std::string_view line, size_t i);

// True when [begin, end) in `text` is not preceded or followed by a word character.
bool isWholeWord(std::string_view text, size_t begin, size_t end);

}  // namespace ui::editor

// Line- and block-comment toggles as edits: which lines get or lose the line-comment prefix, and how a
// selection is wrapped in or unwrapped from a block comment. The comment tokens come from the caller
// (the language table). Pure functions; any thread. The editor view applies the edits as one step.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/editor/folding.h"

namespace ui::editor {

struct CommentTokens {
  std::string line;        // e.g. "//"; empty when the language has none
  std::string blockOpen;   // e.g. "/*"
  std::string blockClose;  // e.g. "*/"
};

// An edit inside one line: remove `removed` bytes at byte `column` and insert `text` there.
struct LineEdit {
  int64_t line = 0;
  size_t column = 0;
  size_t removed = 0;
  std::string text;
  bool operator==(const LineEdit&) const = default;
};

// Toggles the line comment on lines first..last. When every non-blank line already starts with the
// prefix (after its indentation) the prefix and one space after it are removed; otherwise the prefix
// and a space are inserted at the smallest indentation of the non-blank lines (blank lines are left
// alone unless all lines are blank). Empty when the prefix is empty.
std::vector<LineEdit> lineCommentEdits(const LineSource& src, int64_t first, int64_t last,
                                       std::string_view prefix, int tabWidth);

// A byte edit on a text: replace [from, to) by text. Offsets refer to the text before the edits.
struct TextEdit {
  size_t from = 0;
  size_t to = 0;
  std::string text;
  bool operator==(const TextEdit&) const = default;
};

struct BlockCommentResult {
  std::vector<TextEdit> edits;
  size_t selStart = 0;  // the new selection, in the text after the edits
  size_t selEnd = 0;
};

// Wraps [start, end) of text in opener + " " ... " " + closer, or removes such a wrapping that lies just
// inside or just around the (blank-trimmed) range. nullopt when the opener or closer is empty.
std::optional<BlockCommentResult> blockCommentEdits(std::string_view text, size_t start, size_t end,
                                                    std::string_view opener, std::string_view closer);

}  // namespace ui::editor

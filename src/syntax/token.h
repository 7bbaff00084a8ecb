// Token kinds of the code-colour themes, the tokens a lexer emits for one line, and the small state
// value carried from the end of one line to the start of the next. Plain values; any thread. Used by
// every lexer, the line-state cache, the code themes and the editor's painter.
#pragma once
#include <cstdint>

namespace syntax {

// The numbering is the code themes' token-kind number; 0 is plain text (drawn in the text colour).
enum class TokenKind : uint8_t {
  Text = 0,
  Keyword = 1,
  Type = 2,        // a type name, or a capitalised identifier where the language marks types that way
  Function = 3,    // a built-in function or a name followed by "("
  Identifier = 4,  // an identifier with a sigil or a special role ($var, self, @annotation target)
  Property = 5,    // a name after "." or before ":" (keys of data files too)
  Constant = 6,    // true, false, nil ...
  Number = 7,
  String = 8,
  Escape = 9,  // an escape sequence inside a string
  Regex = 10,
  Comment = 11,
  Operator = 12,
  Punctuation = 13,
  Tag = 14,        // markup tag name
  Attribute = 15,  // markup attribute
  Delimiter = 16,  // markup or template delimiter (<, />, <?php, ${ ... })
  Heading = 17,
  Emphasis = 18,
  Strong = 19,
  Link = 20,
  Code = 21,
  Inserted = 22,
  Deleted = 23,  // a deleted diff line, Markdown strike-through
  Special = 24,  // preprocessor directives, diff hunk headers, Markdown list and quote marks
};
constexpr int kTokenKindCount = 25;

// A coloured span of one line: bytes [begin, end) of the line's text (without its "\n"). Tokens of a
// line are sorted, do not overlap and never have kind Text: the gaps between them are plain text.
struct Token {
  uint32_t begin = 0;
  uint32_t end = 0;
  TokenKind kind = TokenKind::Text;
  bool operator==(const Token&) const = default;
};

// What a lexer must remember at a line break: an open block comment, string, raw string, heredoc or
// template substitution. `code` belongs to the code lexer that runs the line; `host` and `aux` to a
// markup lexer that embeds code (HTML with its scripts, PHP with its HTML); `outer` to Markdown, which
// embeds any language in its fenced blocks. The zero value is the state at a file's start.
struct LexState {
  uint32_t code = 0;
  uint16_t host = 0;
  uint16_t aux = 0;
  uint32_t outer = 0;
  bool operator==(const LexState&) const = default;
};

}  // namespace syntax

/*
 * Splits text into lines and lexes each line, passing the state left after one line into the next,
 * so the per-line tokens and end states match a whole-text lex. kindAt then reads those tokens
 * back to name the kind covering a piece of a line.
 */
#include "syntax/support/lex_helpers.h"

namespace syntax::testing {

// A trailing line feed leaves a final empty line, and empty text gives one empty line: "a\nb\n"
// gives {"a", "b", ""}.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  for (;;) {
    const size_t nl = text.find('\n', i);
    out.emplace_back(text.substr(i, nl == std::string_view::npos ? std::string_view::npos : nl - i));
    if (nl == std::string_view::npos) break;
    i = nl + 1;
  }
  return out;
}

LexedText lexText(const Lexer& lexer, std::string_view text) {
  LexedText r;
  r.lines = splitLines(text);
  LexState st;
  for (const std::string& line : r.lines) {
    std::vector<Token> t;
    st = lexer.lexLine(line, st, t);
    r.tokens.push_back(std::move(t));
    r.endStates.push_back(st);
  }
  return r;
}

std::string kindName(TokenKind kind) {
  static const char* names[] = {"Text",     "Keyword",     "Type",     "Function", "Identifier", "Property",
                                "Constant", "Number",      "String",   "Escape",   "Regex",      "Comment",
                                "Operator", "Punctuation", "Tag",      "Attribute", "Delimiter", "Heading",
                                "Emphasis", "Strong",      "Link",     "Code",     "Inserted",   "Deleted",
                                "Special"};
  const auto k = static_cast<size_t>(kind);
  // Kinds past the end of the table read as "?".
  return k < std::size(names) ? names[k] : "?";
}

std::string kindAt(const LexedText& lexed, size_t line, std::string_view piece, int occurrence) {
  if (line >= lexed.lines.size()) return "no such line";
  const std::string& text = lexed.lines[line];
  size_t at = text.find(piece);
  // Each later search starts one byte past the previous match, so overlapping occurrences count
  // too.
  for (int k = 0; k < occurrence && at != std::string::npos; ++k) at = text.find(piece, at + 1);
  if (at == std::string::npos) return "not found";
  const size_t end = at + piece.size();
  std::string kind;
  size_t covered = 0;
  for (const Token& t : lexed.tokens[line]) {
    // Token ranges are treated as half-open, so a token ending exactly at the piece does not touch
    // it.
    if (t.end <= at || t.begin >= end) continue;
    const std::string name = kindName(t.kind);
    if (!kind.empty() && kind != name) return "partial";
    kind = name;
    covered += std::min<size_t>(t.end, end) - std::max<size_t>(t.begin, at);
  }
  if (kind.empty()) return "Text";
  // Uncovered bytes inside the piece leave covered short: piece [4,7) with one token [5,7) covers
  // 2 of 3 bytes, giving "partial".
  return covered == piece.size() ? kind : "partial";
}

}  // namespace syntax::testing

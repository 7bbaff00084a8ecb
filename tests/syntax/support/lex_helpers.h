// Test helpers: lex a whole text with a language, line by line carrying the state, and ask which kind
// covers a piece of a line. Used by the lexer tables and the line-cache tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "syntax/languages.h"

namespace syntax::testing {

struct LexedText {
  std::vector<std::string> lines;
  std::vector<std::vector<Token>> tokens;
  std::vector<LexState> endStates;
};

std::vector<std::string> splitLines(std::string_view text);
LexedText lexText(const Lexer& lexer, std::string_view text);

// The kind of the token that covers the n-th occurrence (from 0) of `piece` on `line` (Text when no
// token covers it); "partial" when a token covers only part of it or several kinds share it.
std::string kindAt(const LexedText& lexed, size_t line, std::string_view piece, int occurrence = 0);
std::string kindName(TokenKind kind);

}  // namespace syntax::testing

// The lexer interface: one line in, its tokens and the state at the next line's start out. A lexer
// holds only constant tables, so one instance serves every document and thread. TokenOut collects a
// line's tokens in order, merging neighbours of one kind and dropping plain text. Used by the language
// table, the line-state cache and the lexers themselves.
#pragma once
#include <string_view>
#include <vector>

#include "syntax/token.h"

namespace syntax {

class Lexer {
 public:
  virtual ~Lexer() = default;
  // Appends the tokens of `line` (its text without "\n") to `out` and returns the state at the start
  // of the next line. Must accept any bytes, including invalid UTF-8 and NULs.
  virtual LexState lexLine(std::string_view line, LexState state, std::vector<Token>& out) const = 0;
};

class TokenOut {
 public:
  explicit TokenOut(std::vector<Token>& out) : out_(out) {}
  void add(size_t begin, size_t end, TokenKind kind) {
    if (end <= begin || kind == TokenKind::Text) return;
    if (!out_.empty()) {
      Token& last = out_.back();
      if (begin < last.end) begin = last.end;  // never overlap a token already emitted
      if (end <= begin) return;
      if (last.kind == kind && last.end == begin) {
        last.end = static_cast<uint32_t>(end);
        return;
      }
    }
    out_.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end), kind});
  }
  std::vector<Token>& tokens() { return out_; }

 private:
  std::vector<Token>& out_;
};

// The plain-text lexer: no tokens, no state.
class PlainLexer final : public Lexer {
 public:
  LexState lexLine(std::string_view, LexState state, std::vector<Token>&) const override { return state; }
};

}  // namespace syntax

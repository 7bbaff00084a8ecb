// The table-driven lexer shared by the C-like and scripting languages (Go, JavaScript/TypeScript,
// Rust, C/C++, Java, C#, Kotlin, Swift, Python, Ruby, Lua, PHP code, shell, PowerShell, SQL): a
// CodeSpec lists a language's comments, string forms, word sets and features, and CodeLexer runs it.
// Specs are built once and never change; lexers are used from any thread. The language table makes
// the specs (code_specs.cpp); the markup lexers call lexRange to embed code.
//
// Colouring rules: ordinary identifiers stay plain text; a name followed by "(" is a function, one right
// after a single "." a property, one directly followed by a single ":" a property where the language
// writes keys that way; capitalised names are types where the language marks types so; "$"/"@" sigils
// mark identifiers.
#pragma once
#include <string_view>
#include <vector>

#include "syntax/lexer.h"
#include "syntax/scan.h"

namespace syntax {

enum class Escapes : uint8_t { None, Backslash, Backtick, Doubled };
// Single: ends at the line's end; Continued: the same unless a backslash ends the line (C, Python,
// JavaScript); Multi: runs over lines until closed.
enum class Lines : uint8_t { Single, Continued, Multi };
enum class Interp : uint8_t {
  None,
  DollarBrace,      // ${expr} (JavaScript templates)
  DollarNameBrace,  // $name and ${expr} (shell, Kotlin, PHP, PowerShell)
  HashBrace,        // #{expr} (Ruby)
  Brace,            // {expr} (C# $"", Python f"")
  BackslashParen,   // \(expr) (Swift)
};

struct StringRule {
  std::string_view open;
  std::string_view close;
  Escapes escapes = Escapes::Backslash;
  Lines lines = Lines::Single;
  Interp interp = Interp::None;
  TokenKind kind = TokenKind::String;
};

enum Feature : uint32_t {
  kPreprocessor = 1u << 0,      // "#word" at a line start (C, C++, C#)
  kRegexLiteral = 1u << 1,      // "/re/" where an operand may start (JavaScript, Ruby)
  kJsx = 1u << 2,               // <Tag attr={x}> where an operand may start (not <T,>(x: T) => ...)
  kRustStrings = 1u << 3,       // r#"..."#, b"...", br"...", lifetimes 'a, macros name!
  kCppStrings = 1u << 4,        // u8"", L"", R"delim(...)delim"
  kCSharpStrings = 1u << 5,     // @"..." (verbatim), $"{x}", $@"..."
  kSwiftStrings = 1u << 6,      // #"..."#
  kPythonStrings = 1u << 7,     // r"", b"", f"{x}" prefixes
  kHeredoc = 1u << 8,           // <<EOF / <<-EOF / <<'EOF' (shell), <<~EOS (Ruby)
  kPhpHeredoc = 1u << 9,        // <<<EOT, <<<'EOT'
  kLuaLong = 1u << 10,          // [[...]], [==[...]==], --[[...]]
  kRubyDoc = 1u << 11,          // =begin ... =end
  kHashCommentAtWord = 1u << 12,  // "#" starts a comment only at a word start (shell)
  kColonProperty = 1u << 13,    // name: marks a key or field
  kCapitalTypes = 1u << 14,     // Capitalised names are types
  kAnnotations = 1u << 15,      // @Name (Java, Kotlin, Python decorators, TypeScript)
  kDashParams = 1u << 16,       // -Name parameters and -eq operators (PowerShell)
  kShellVars = 1u << 17,        // $1 $@ $? $(...) (shell)
  kSymbols = 1u << 18,          // :symbol (Ruby)
};

struct CodeSpec {
  std::vector<std::string_view> lineComments;
  std::string_view blockOpen;
  std::string_view blockClose;
  bool nestedComments = false;
  std::vector<StringRule> strings;  // tried in order: list longer openings first
  WordSet keywords;
  WordSet types;
  WordSet constants;
  WordSet builtins;         // built-in functions
  WordSet typeIntroducers;  // the name after one of these is a type (type, class, struct ...)
  std::string_view sigils;  // characters that make the following name an identifier ($, @)
  std::string_view identExtra;  // extra characters inside names ("-" for shell and PowerShell)
  std::string_view stopAt;  // text that ends the code part of a line (PHP's "?>"); empty for none
  NumberSyntax numbers;     // digit quotes, member calls on integers, suffixes after "1."
  uint32_t features = 0;
  bool has(Feature f) const { return (features & f) != 0; }
};

class CodeLexer final : public Lexer {
 public:
  explicit CodeLexer(CodeSpec spec) : spec_(std::move(spec)) {}
  LexState lexLine(std::string_view line, LexState state, std::vector<Token>& out) const override;
  // Lexes line[from, ...) with the code state `code`, appending tokens with line offsets. When the
  // spec's stopAt text appears outside strings and block comments, lexing ends before it and *stop
  // receives its index; otherwise *stop is the line's size. Returns the code state after the part.
  uint32_t lexRange(std::string_view line, size_t from, uint32_t code, TokenOut& out, size_t* stop) const;
  const CodeSpec& spec() const { return spec_; }

 private:
  struct Run;
  CodeSpec spec_;
};

}  // namespace syntax

// Character classes and small scanners shared by the lexers: identifiers, numbers, escape sequences,
// word sets (case-sensitive or not) and a short hash for remembering a heredoc or raw-string delimiter
// in a line state. Pure functions; any thread.
#pragma once
#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace syntax {

inline bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
// Bytes above 0x7F count as identifier characters so that non-ASCII names stay whole.
inline bool isIdentStart(char c) { return isAlpha(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
inline bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }
inline bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

inline bool startsAt(std::string_view s, size_t i, std::string_view what) {
  return i <= s.size() && s.substr(i, what.size()) == what;
}

// The end of the identifier starting at i (identifier characters plus any of `extra`).
size_t scanIdent(std::string_view s, size_t i, std::string_view extra = {});
// The end of a number literal starting at i: decimal, 0x/0o/0b, digit separators "_" (and "'" when
// asked) also inside the exponent, a fraction, an exponent and a letter suffix (u, L, f, n, i64 ...).
// Where a language calls methods on integer literals (1.even?, 1.max(2)), "1." followed by a letter is
// the number 1 and a member access; elsewhere "1.e5" is one literal, and so is "1." with one of the
// language's suffix letters ("1.i" in Go, "1.j" in Python, "1.f" in C).
enum class DigitQuote { No, Yes };
enum class IntegerMembers { No, Yes };
struct NumberSyntax {
  DigitQuote quote = DigitQuote::No;
  IntegerMembers integerMembers = IntegerMembers::No;
  std::string_view dotSuffixes;  // letters that may directly follow "1." as the literal's suffix
};
size_t scanNumber(std::string_view s, size_t i, const NumberSyntax& syntax = {});
// The end of a backslash escape starting at i (s[i] == '\\').
size_t scanEscape(std::string_view s, size_t i);
// The first index at or after i that is not a space or tab.
size_t skipSpaces(std::string_view s, size_t i);
// The last non-space character before i, or 0 when there is none.
char prevNonSpace(std::string_view s, size_t i);

// A 24-bit hash of a delimiter, to recognise the line that closes a heredoc or raw string.
uint32_t delimiterHash(std::string_view text);

// A set of words built from a space-separated list with static storage.
enum class WordCase { Sensitive, Insensitive };
class WordSet {
 public:
  WordSet() = default;
  explicit WordSet(std::string_view spaceSeparated, WordCase wordCase = WordCase::Sensitive);
  bool contains(std::string_view word) const;
  bool empty() const { return words_.empty(); }

 private:
  std::unordered_set<std::string_view> words_;
  WordCase case_ = WordCase::Sensitive;
};

}  // namespace syntax

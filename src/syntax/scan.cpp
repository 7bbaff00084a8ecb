/*
 * Each scanner takes the text and a start index and returns the index just past what it
 * recognises, so lexers slice tokens without copying. scanNumber builds on local lambdas for digit
 * runs and exponents. WordSet keeps views into its list and lowercases lookups in Insensitive
 * mode.
 */
#include "syntax/scan.h"

#include <string>

namespace syntax {

// Extra characters are accepted at any position, the first included; the caller decides whether i
// is a valid start.
size_t scanIdent(std::string_view s, size_t i, std::string_view extra) {
  while (i < s.size() && (isIdentChar(s[i]) || extra.find(s[i]) != std::string_view::npos)) ++i;
  return i;
}

size_t scanNumber(std::string_view s, size_t i, const NumberSyntax& syntax) {
  const size_t n = s.size();
  // "_" always separates digits and "'" only with DigitQuote::Yes, so "1'000" is one number there
  // and stops after "1" otherwise.
  auto sep = [&](char c) { return c == '_' || (syntax.quote == DigitQuote::Yes && c == '\''); };
  auto digits = [&](size_t j, bool (*isDigitOf)(char)) {
    while (j < n && (isDigitOf(s[j]) || sep(s[j]))) ++j;
    return j;
  };
  // An exponent marker at j ("e", "E", "p", "P") with an optional sign and at least one digit: the end
  // of the exponent, or j when there is none.
  auto exponent = [&](size_t j, char lower) {
    if (j >= n || (s[j] != lower && s[j] != lower - 'a' + 'A')) return j;
    size_t k = j + 1;
    if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
    return k < n && isDigit(s[k]) ? digits(k, isDigit) : j;
  };
  // Hex uses a "p" exponent because "e" is a hex digit: "0x1.8p3" runs digits to ".", then "8",
  // then takes "p3".
  if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    i = digits(i + 2, isHex);
    if (i < n && s[i] == '.') i = digits(i + 1, isHex);  // hexadecimal floats
    i = exponent(i, 'p');
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'b' || s[i + 1] == 'B' || s[i + 1] == 'o' || s[i + 1] == 'O')) {
    i = digits(i + 2, isDigit);
  } else {
    i = digits(i, isDigit);
    if (i + 1 < n && s[i] == '.' && isDigit(s[i + 1])) {
      i = digits(i + 1, isDigit);
    } else if (i < n && s[i] == '.') {
      // "1." alone is a number; "1..2" is a range and "1.method" a member access, except that a
      // language without integer members reads "1.e5" and "1.<suffix>" as one literal.
      const size_t j = i + 1;
      const bool letter = j < n && isIdentStart(s[j]);
      // Example "1..2": j is the second ".", neither end, letter nor lone dot, so i stays after
      // "1". For "1.e5" without integer members, exponent(j) lands past "5" and the whole text is
      // one literal.
      if (j == n || (!letter && s[j] != '.')) {
        i = j;
      } else if (letter && syntax.integerMembers == IntegerMembers::No) {
        if (exponent(j, 'e') > j) {
          i = j;
        } else if (syntax.dotSuffixes.find(s[j]) != std::string_view::npos && (j + 1 == n || !isIdentChar(s[j + 1]))) {
          i = j;
        }
      }
    }
    i = exponent(i, 'e');
  }
  while (i < n && (isAlpha(s[i]) || isDigit(s[i]))) ++i;  // suffixes: u, L, f32, n, i ...
  return i;
}

size_t scanEscape(std::string_view s, size_t i) {
  const size_t n = s.size();
  if (i + 1 >= n) return n;
  const char c = s[i + 1];
  size_t j = i + 2;
  auto hex = [&](size_t count) {
    while (count-- > 0 && j < n && isHex(s[j])) ++j;
  };
  if (c == 'x') {
    hex(2);
  } else if (c == 'u' && j < n && s[j] == '{') {
    while (j < n && s[j] != '}') ++j;
    if (j < n) ++j;
  } else if (c == 'u') {
    hex(4);
  } else if (c == 'U') {
    hex(8);
  } else if (c >= '0' && c <= '7') {
    while (j < n && j < i + 4 && s[j] >= '0' && s[j] <= '7') ++j;
  } else if (static_cast<unsigned char>(c) >= 0x80) {
    while (j < n && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;  // a whole escaped character
  }
  // Octal escapes stop at three digits (j < i + 4): "\1014" ends after "\101". Bytes from 0x80
  // take their UTF-8 continuation bytes; any other escape is two bytes.
  return j;
}

size_t skipSpaces(std::string_view s, size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

char prevNonSpace(std::string_view s, size_t i) {
  while (i > 0) {
    --i;
    // Newlines are not spaces here, so a "\n" before i is returned itself.
    if (!isSpace(s[i])) return s[i];
  }
  return 0;
}

uint32_t delimiterHash(std::string_view text) {
  // FNV-1a over the bytes, then the length is mixed in and the top byte folded down before only
  // the low 24 bits are kept.
  uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  h ^= static_cast<uint32_t>(text.size()) * 0x9E3779B1u;
  return (h ^ (h >> 24)) & 0xFFFFFFu;
}

WordSet::WordSet(std::string_view list, WordCase wordCase) : case_(wordCase) {
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && list[i] == ' ') ++i;
    size_t j = i;
    while (j < list.size() && list[j] != ' ') ++j;
    // Views point into list, which must outlive the set; repeated words collapse into one entry.
    if (j > i) words_.insert(list.substr(i, j - i));
    i = j;
  }
}

bool WordSet::contains(std::string_view word) const {
  if (case_ == WordCase::Sensitive) return words_.count(word) != 0;
  // Words longer than the 64-byte buffer never match. The list is stored as written, so in
  // Insensitive mode only its lowercase words can be found.
  if (word.size() > 64) return false;
  char low[64];
  for (size_t k = 0; k < word.size(); ++k) {
    const char c = word[k];
    low[k] = isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return words_.count(std::string_view(low, word.size())) != 0;
}

}  // namespace syntax

// The data, style and build lexers. Each is a small hand-written scanner over one line; what must
// survive a line break (a CSS comment and the brace depth, a YAML block scalar's indentation, a TOML
// multi-line string, the lines left in a diff hunk) is packed into LexState::code.
#include "syntax/data_lexers.h"

#include <algorithm>
#include <string>

#include "syntax/code_specs.h"
#include "syntax/scan.h"

namespace syntax {

namespace {

// Short alias used by the many find() checks below.
constexpr size_t npos = std::string_view::npos;

// A quoted string starting at i (s[i] is the quote) with backslash escapes; returns its end (the line's
// end when it does not close).
size_t quoted(std::string_view s, size_t i, TokenOut& o, bool escapes = true) {
  // Before each backslash, the string text read so far is flushed as String, and then the escape
  // is emitted as Escape up to wherever scanEscape ends it. The tokens therefore cover i to the
  // returned end with no gaps. When escapes is false (YAML single quotes, TOML literal strings,
  // batch and INI single quotes), a backslash is ordinary content.
  const char q = s[i];
  size_t from = i, j = i + 1;
  while (j < s.size()) {
    if (escapes && s[j] == '\\') {
      o.add(from, j, TokenKind::String);
      const size_t e = scanEscape(s, j);
      o.add(j, e, TokenKind::Escape);
      from = j = e;
      continue;
    }
    if (s[j] == q) {
      o.add(from, j + 1, TokenKind::String);
      return j + 1;
    }
    ++j;
  }
  // An unclosed string ends at the line's end. No state is kept, so the next line does not start
  // inside the string.
  o.add(from, s.size(), TokenKind::String);
  return s.size();
}

bool isNumberStart(std::string_view s, size_t i) {
  // A sign or a dot counts only when a digit follows it directly. So "-5" and ".5" start a number,
  // but "-x" and "+.5" do not.
  return i < s.size() && (isDigit(s[i]) || ((s[i] == '-' || s[i] == '+' || s[i] == '.') && i + 1 < s.size() && isDigit(s[i + 1])));
}

// ======================================================================================== CSS ====

enum class CssDialect { Css, Scss, Less };

class CssLexer final : public Lexer {
 public:
  // One class serves all three dialects. d_ enables // comments (SCSS and Less), $ variables (SCSS
  // only) and @ variables (Less only).
  explicit CssLexer(CssDialect d) : d_(d) {}
  // code: bit 0 = inside a comment, bits 4.. = brace depth.
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    // The state is unpacked here and repacked at the end. value is not carried over, so a
    // declaration value that wraps onto the next line is lexed as a selector there.
    bool comment = (st.code & 1u) != 0;
    uint32_t depth = st.code >> 4;
    bool value = false;  // after "name:" in a declaration
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
      if (comment) {
        const size_t e = s.find("*/", i);
        if (e == npos) {
          o.add(i, n, TokenKind::Comment);
          i = n;
          break;
        }
        o.add(i, e + 2, TokenKind::Comment);
        i = e + 2;
        comment = false;
        continue;
      }
      const char c = s[i];
      if (isSpace(c)) {
        ++i;
      } else if (startsAt(s, i, "/*")) {
        o.add(i, i + 2, TokenKind::Comment);
        i += 2;
        comment = true;
      } else if (d_ != CssDialect::Css && startsAt(s, i, "//") && (i == 0 || s[i - 1] != ':')) {
        o.add(i, n, TokenKind::Comment);
        i = n;
      } else if (c == '"' || c == '\'') {
        i = quoted(s, i, o);
      } else if (c == '{') {
        o.add(i, i + 1, TokenKind::Punctuation);
        ++depth;
        value = false;
        ++i;
      } else if (c == '}') {
        o.add(i, i + 1, TokenKind::Punctuation);
        if (depth > 0) --depth;
        value = false;
        ++i;
      } else if (c == ';') {
        o.add(i, i + 1, TokenKind::Punctuation);
        value = false;
        ++i;
      } else if (c == '@') {
        const size_t e = scanIdent(s, i + 1, "-");
        // In Less, an @word that is not a known at-rule is a variable and gets Identifier. In CSS
        // and SCSS every @word is a Keyword. The max guarantees progress when no identifier
        // follows the '@'.
        const bool lessVar = d_ == CssDialect::Less && !atRule(s.substr(i + 1, e - i - 1));
        o.add(i, e, lessVar ? TokenKind::Identifier : TokenKind::Keyword);
        i = std::max(e, i + 1);
      } else if ((c == '$' && d_ == CssDialect::Scss) || startsAt(s, i, "--")) {
        // This handles an SCSS $var or a "--name" custom property. If a ':' follows it while no
        // value is open, it is a declaration and value mode starts after the colon.
        const size_t e = scanIdent(s, i + (c == '$' ? 1 : 2), "-");
        const size_t after = skipSpaces(s, e);
        o.add(i, e, TokenKind::Identifier);
        if (after < n && s[after] == ':' && !value) {
          o.add(after, after + 1, TokenKind::Operator);
          value = true;
          i = after + 1;
        } else {
          i = e;
        }
      } else if (value && (isNumberStart(s, i))) {
        // The sign is skipped before scanNumber, and a trailing '%' joins the number. A unit such
        // as "px" in "10px" is left for the next pass, where word() lexes it as a Constant because
        // value is set.
        size_t e = scanNumber(s, i + ((c == '-' || c == '+') ? 1 : 0));
        if (e < n && s[e] == '%') ++e;
        o.add(i, e, TokenKind::Number);
        i = e;
      } else if (value && c == '#') {
        // In a value, '#' starts a hex colour such as #fff, which is coloured as a Number. Outside
        // a value, '#' is an id selector handled by word().
        const size_t e = scanIdent(s, i + 1);
        o.add(i, e, TokenKind::Number);
        i = std::max(e, i + 1);
      } else if (c == '!' && startsAt(s, i + 1, "important")) {
        // 10 is the length of "!important".
        o.add(i, i + 10, TokenKind::Keyword);
        i += 10;
      } else if (isIdentStart(c) || c == '-' || (!value && (c == '.' || c == '#' || c == '&' || c == '%'))) {
        i = word(s, i, depth, value, o);
      } else if (!value && c == ':') {
        // Pseudo-classes and pseudo-elements in a selector.
        size_t e = i + 1;
        // A second colon makes this a pseudo-element, as in "::before".
        if (e < n && s[e] == ':') ++e;
        e = scanIdent(s, e, "-");
        o.add(i, e, TokenKind::Keyword);
        i = std::max(e, i + 1);
      } else if (c == '[') {
        // Attribute selector such as [type="text"]: the opening bracket, the attribute name, any
        // quoted strings inside, and the closing bracket. Each string's end is clamped to e, so i
        // never runs past the bracket.
        const size_t close = s.find(']', i);
        const size_t e = close == npos ? n : close + 1;
        o.add(i, i + 1, TokenKind::Punctuation);
        const size_t ae = scanIdent(s, i + 1, "-");
        o.add(i + 1, ae, TokenKind::Attribute);
        i = ae;
        while (i < e) {
          if (s[i] == '"' || s[i] == '\'') i = std::min(e, quoted(s, i, o));
          else ++i;
        }
        o.add(e - 1, e, TokenKind::Punctuation);
      } else if (c == '(' || c == ')' || c == ',') {
        o.add(i, i + 1, TokenKind::Punctuation);
        if (c == ')' && depth == 0) value = false;  // the end of a media feature such as (max-width: 600px)
        ++i;
      } else {
        o.add(i, i + 1, TokenKind::Operator);
        ++i;
      }
    }
    // Depth is capped at 0xFFFFFF so that shifting it left by 4 still fits in 32 bits. Bits 1 to 3
    // stay zero.
    st.code = (comment ? 1u : 0u) | (std::min<uint32_t>(depth, 0xFFFFFF) << 4);
    return st;
  }

 private:
  // Used only in the Less dialect, to tell at-rules from @variables.
  static bool atRule(std::string_view w) {
    static const WordSet rules(
        "media import charset font-face keyframes supports page namespace layer container property mixin include "
        "extend use forward if else each for while function return plugin");
    return rules.contains(w);
  }

  size_t word(std::string_view s, size_t i, uint32_t depth, bool& value, TokenOut& o) const {
    const size_t n = s.size();
    const char c = s[i];
    // The prefix character ('.', '#', '&' or '%') is part of the token but is skipped before
    // scanning the identifier.
    const size_t start = (c == '.' || c == '#' || c == '&' || c == '%') ? i + 1 : i;
    size_t e = scanIdent(s, start, "-");
    // No identifier characters at i and no prefix: the character is emitted as a one-character
    // Operator so that the caller still advances.
    if (e == start && start == i) {
      o.add(i, i + 1, TokenKind::Operator);
      return i + 1;
    }
    const size_t after = skipSpaces(s, e);
    if (value) {
      // Inside a value a word is a Constant, such as "solid" or "px", unless a '(' follows. Then
      // it is a Function, as in "rgb(".
      o.add(i, e, after < n && s[after] == '(' ? TokenKind::Function : TokenKind::Constant);
      return e;
    }
    if (c == '&') {
      // "&-suffix" refers to the parent selector: '&' is an Operator and the suffix is an
      // Attribute.
      o.add(i, i + 1, TokenKind::Operator);
      o.add(i + 1, e, TokenKind::Attribute);
      return e;
    }
    if (c == '.' || c == '#' || c == '%') {
      // Class, id and placeholder selectors. A lone "." still yields a one-character Attribute.
      o.add(i, e, TokenKind::Attribute);
      return e;
    }
    // In a block, "name:" followed by a value (not a nested selector ending in "{") is a declaration.
    const bool feature = prevNonSpace(s, i) == '(';  // (max-width: 600px) in a media query
    // "name:" counts as a declaration only inside a block or a media feature, and only when the
    // same line has no later '{' or has a ';' before it. So "color: red;" gives Property, while
    // "a:hover {" falls through to Tag and its ":hover" is then lexed as a pseudo-class.
    if ((depth > 0 || feature) && after < n && s[after] == ':') {
      const size_t brace = s.find('{', after);
      const size_t semi = s.find(';', after);
      if (feature || brace == npos || (semi != npos && semi < brace)) {
        o.add(i, e, TokenKind::Property);
        o.add(after, after + 1, TokenKind::Operator);
        value = true;
        return after + 1;
      }
    }
    // Anything else in a selector is an element name, or a function such as a mixin call when '('
    // follows.
    o.add(i, e, after < n && s[after] == '(' ? TokenKind::Function : TokenKind::Tag);
    return e;
  }

  CssDialect d_;
};

// ======================================================================================= JSON ====

class JsonLexer final : public Lexer {
 public:
  // code: 1 inside a block comment.
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    size_t i = 0;
    const size_t n = s.size();
    if (st.code == 1) {
      const size_t e = s.find("*/");
      if (e == npos) {
        o.add(0, n, TokenKind::Comment);
        return st;
      }
      o.add(0, e + 2, TokenKind::Comment);
      i = e + 2;
      st.code = 0;
    }
    while (i < n) {
      const char c = s[i];
      if (isSpace(c)) {
        ++i;
      } else if (c == '"') {
        // If the string turns out to be a key, its String and Escape tokens are dropped back to
        // begin and replaced by a single Property token.
        const size_t begin = out.size();
        const size_t e = quoted(s, i, o);
        const size_t after = skipSpaces(s, e);
        if (after < n && s[after] == ':') {  // a key: the whole string, escapes included
          out.resize(begin);
          o.add(i, e, TokenKind::Property);
        }
        i = e;
      } else if (startsAt(s, i, "//")) {
        o.add(i, n, TokenKind::Comment);
        break;
      } else if (startsAt(s, i, "/*")) {
        const size_t e = s.find("*/", i + 2);
        if (e == npos) {
          o.add(i, n, TokenKind::Comment);
          st.code = 1;
          break;
        }
        o.add(i, e + 2, TokenKind::Comment);
        i = e + 2;
      } else if (isNumberStart(s, i)) {
        const size_t e = scanNumber(s, c == '-' || c == '+' ? i + 1 : i);
        o.add(i, e, TokenKind::Number);
        i = e;
      } else if (isIdentStart(c)) {
        const size_t e = scanIdent(s, i);
        const std::string_view w = s.substr(i, e - i);
        // Bare words other than true, false and null are left as Text.
        o.add(i, e, w == "true" || w == "false" || w == "null" ? TokenKind::Constant : TokenKind::Text);
        i = e;
      } else {
        // A colon is an Operator. Braces, brackets, commas and stray characters are Punctuation.
        o.add(i, i + 1, c == ':' ? TokenKind::Operator : TokenKind::Punctuation);
        ++i;
      }
    }
    return st;
  }
};

// ======================================================================================= YAML ====

class YamlLexer final : public Lexer {
 public:
  // code: 0, or 1 << 31 | the indentation of the line that opened a block scalar (| or >).
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    const size_t n = s.size();
    const size_t indent = skipSpaces(s, 0);
    // Inside a block scalar, the body continues while lines are blank or indented deeper than the
    // line that opened it. For example, after "key: |" at indent 2, a line at indent 4 is String,
    // and the next line at indent 2 ends the scalar and is lexed normally.
    if (st.code & (1u << 31)) {
      // Only the low 16 bits hold the indent; the opener caps it at 0xFFFF.
      const uint32_t keyIndent = st.code & 0xFFFF;
      if (indent == n || indent > keyIndent) {
        o.add(indent, n, TokenKind::String);
        return st;
      }
      st.code = 0;
    }
    size_t i = indent;
    // Document markers are recognized only at column 0.
    if (i == 0 && (startsAt(s, 0, "---") || startsAt(s, 0, "..."))) {
      o.add(0, 3, TokenKind::Special);
      i = 3;
    }
    // Sequence markers.
    while (i < n && s[i] == '-' && (i + 1 == n || s[i + 1] == ' ')) {
      o.add(i, i + 1, TokenKind::Punctuation);
      i = skipSpaces(s, i + 1);
    }
    // A key: plain or quoted text up to ": " or ":" at the end.
    if (i < n && s[i] != '#') {
      // A quoted key ends at the same quote character, with no escapes considered. A plain key
      // runs to ": " or a ':' at the line's end, a " #" comment, or a flow opener. The text
      // becomes a Property only if a ':' follows. Otherwise i stays put and the same text is lexed
      // as a value below.
      size_t e = i;
      if (s[i] == '"' || s[i] == '\'') {
        const size_t close = s.find(s[i], i + 1);
        e = close == npos ? n : close + 1;
      } else {
        while (e < n && !(s[e] == ':' && (e + 1 == n || s[e + 1] == ' ')) && !(s[e] == '#' && e > 0 && s[e - 1] == ' ') &&
               s[e] != '{' && s[e] != '[')
          ++e;
      }
      if (e < n && s[e] == ':' && (e + 1 == n || s[e + 1] == ' ')) {
        o.add(i, e, TokenKind::Property);
        o.add(e, e + 1, TokenKind::Operator);
        i = e + 1;
      }
    }
    i = skipSpaces(s, i);
    // The value.
    while (i < n) {
      const char c = s[i];
      if (isSpace(c)) {
        ++i;
      } else if (c == '#' && (i == 0 || isSpace(s[i - 1]))) {
        o.add(i, n, TokenKind::Comment);
        break;
      } else if (c == '"') {
        i = quoted(s, i, o);
      } else if (c == '\'') {
        i = quoted(s, i, o, false);
      } else if ((c == '|' || c == '>') && skipSpaces(s, scanIdent(s, i + 1, "+-")) >= n) {
        o.add(i, n, TokenKind::Operator);
        st.code = (1u << 31) | static_cast<uint32_t>(std::min<size_t>(indent, 0xFFFF));
        break;
      } else if (c == '&' || c == '*') {
        // Anchors (&name) and aliases (*name). The max guarantees progress on a bare '&' or '*'.
        const size_t e = scanIdent(s, i + 1, "-");
        o.add(i, e, TokenKind::Identifier);
        i = std::max(e, i + 1);
      } else if (c == '!') {
        // A tag such as "!!str" runs to the next whitespace.
        size_t e = i + 1;
        while (e < n && !isSpace(s[e])) ++e;
        o.add(i, e, TokenKind::Type);
        i = e;
      } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',') {
        o.add(i, i + 1, TokenKind::Punctuation);
        ++i;
      } else {
        // A plain scalar runs to a comment, a flow indicator or the end.
        size_t e = i;
        while (e < n && !(s[e] == '#' && isSpace(s[e - 1])) && s[e] != ',' && s[e] != ']' && s[e] != '}') ++e;
        size_t te = e;
        while (te > i && isSpace(s[te - 1])) --te;
        const std::string_view v = s.substr(i, te - i);
        // Matching is exact, so the case variants are listed one by one.
        static const WordSet constants("true false yes no on off null ~ True False Yes No On Off Null TRUE FALSE NULL");
        if (constants.contains(v)) o.add(i, te, TokenKind::Constant);
        else if (isNumberStart(s, i) && scanNumber(s, v[0] == '-' || v[0] == '+' ? i + 1 : i) == te)
          o.add(i, te, TokenKind::Number);
        else if (te > i + 1 && s[te - 1] == ':' && (e == n || isSpace(s[te])))
          o.add(i, te, TokenKind::Property);  // a key inside a flow mapping
        else
          o.add(i, te, TokenKind::String);
        // The max guarantees progress if the scalar loop stopped at once.
        i = std::max(e, i + 1);
      }
    }
    return st;
  }
};

// ======================================================================================= TOML ====

class TomlLexer final : public Lexer {
 public:
  // code: 0, 1 inside """, 2 inside '''.
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    const size_t n = s.size();
    size_t i = 0;
    // This continues a multi-line string from the previous line. multi returns npos while the
    // string is still open, and the state is kept for the next line.
    if (st.code != 0) {
      i = multi(s, 0, st.code, o);
      if (i == npos) return st;
      st.code = 0;
    }
    i = skipSpaces(s, i);
    // A table header is recognized only when '[' is the line's first non-space character. It ends
    // at the first ']', plus one more for an array of tables: in "[[bin]]" the first ']' is at 5,
    // so e becomes 6 and then 7.
    if (i == 0 || (i < n && s[i] == '[' && skipSpaces(s, 0) == i)) {
      if (i < n && s[i] == '[') {
        const size_t close = s.find(']', i);
        size_t e = close == npos ? n : close + 1;
        if (e < n && s[e] == ']') ++e;
        o.add(i, e, TokenKind::Type);
        i = e;
      }
    }
    // key and nest start fresh on each line, so arrays and inline tables that span lines are not
    // tracked.
    bool key = true;    // at a key position (line start, in an inline table after "{" or ",")
    std::string nest;   // the open "{" and "[" of inline tables and arrays on this line
    while (i < n) {
      const char c = s[i];
      if (isSpace(c)) {
        ++i;
      } else if (c == '#') {
        o.add(i, n, TokenKind::Comment);
        break;
      } else if (startsAt(s, i, "\"\"\"") || startsAt(s, i, "'''")) {
        // Kind 1 is a basic """ string with escapes; kind 2 is a literal ''' string without them.
        const uint32_t kind = c == '"' ? 1 : 2;
        o.add(i, i + 3, TokenKind::String);
        const size_t e = multi(s, i + 3, kind, o);
        if (e == npos) {
          st.code = kind;
          break;
        }
        i = e;
        key = false;
      } else if (c == '"' || c == '\'') {
        // A quoted string in key position followed by '=' or '.' (a dotted key) has its String
        // tokens dropped and replaced by one Property token.
        const size_t begin = out.size();
        const size_t e = quoted(s, i, o, c == '"');
        if (key && skipSpaces(s, e) < n && (s[skipSpaces(s, e)] == '=' || s[skipSpaces(s, e)] == '.')) {
          out.resize(begin);
          o.add(i, e, TokenKind::Property);
        }
        i = e;
      } else if (c == '=') {
        o.add(i, i + 1, TokenKind::Operator);
        key = false;
        ++i;
      } else if (c == '{' || c == '[') {
        o.add(i, i + 1, TokenKind::Punctuation);
        nest += c;
        // An inline table's first position is a key. An array's items are values.
        key = c == '{';
        ++i;
      } else if (c == '}' || c == ']') {
        o.add(i, i + 1, TokenKind::Punctuation);
        if (!nest.empty()) nest.pop_back();
        key = false;
        ++i;
      } else if (c == ',' || c == '.') {
        o.add(i, i + 1, TokenKind::Punctuation);
        // After a comma, a key comes next only if the innermost open bracket is '{'. A dot leaves
        // key unchanged, so every part of a.b.c stays a Property.
        if (c == ',') key = !nest.empty() && nest.back() == '{';
        ++i;
      } else if (key && (isIdentChar(c) || c == '-')) {
        const size_t e = scanIdent(s, i, "-");
        o.add(i, e, TokenKind::Property);
        i = e;
      } else if (isNumberStart(s, i)) {
        // Greedy over identifier characters, '-', ':', '.' and '+', so forms such as "1_000",
        // "0x1F" and date-times stay one Number token.
        size_t e = i + 1;
        while (e < n && (isIdentChar(s[e]) || s[e] == '-' || s[e] == ':' || s[e] == '.' || s[e] == '+')) ++e;
        o.add(i, e, TokenKind::Number);  // numbers, dates and times
        i = e;
      } else if (isIdentStart(c)) {
        const size_t e = scanIdent(s, i);
        const std::string_view w = s.substr(i, e - i);
        o.add(i, e, w == "true" || w == "false" ? TokenKind::Constant : w == "inf" || w == "nan" ? TokenKind::Number : TokenKind::Text);
        i = e;
      } else {
        // Other characters are skipped without a token.
        ++i;
      }
    }
    return st;
  }

 private:
  // Kind 1 splits out escapes the same way quoted does. The second state value, 2, selects the '''
  // delimiter.
  static size_t multi(std::string_view s, size_t i, uint32_t kind, TokenOut& o) {
    const std::string_view close = kind == 1 ? "\"\"\"" : "'''";
    size_t from = i;
    for (size_t j = i; j < s.size(); ++j) {
      if (kind == 1 && s[j] == '\\') {
        o.add(from, j, TokenKind::String);
        const size_t e = scanEscape(s, j);
        o.add(j, e, TokenKind::Escape);
        from = e;
        // j is set to e - 1 because the loop's ++j brings it back to e.
        j = e - 1;
      } else if (startsAt(s, j, close)) {
        size_t e = j + 3;
        while (e < s.size() && s[e] == close[0]) ++e;  // up to two quotes may end the content
        o.add(from, e, TokenKind::String);
        return e;
      }
    }
    o.add(from, s.size(), TokenKind::String);
    return npos;
  }
};

// ======================================================================================== INI ====

class IniLexer final : public Lexer {
 public:
  // No state crosses lines; st is returned unchanged on every path.
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    const size_t n = s.size();
    const size_t i = skipSpaces(s, 0);
    if (i >= n) return st;
    if (s[i] == ';' || s[i] == '#') {
      o.add(i, n, TokenKind::Comment);
      return st;
    }
    if (s[i] == '[') {
      const size_t close = s.find(']', i);
      o.add(i, close == npos ? n : close + 1, TokenKind::Type);
      return st;
    }
    // The first '=' or ':' splits key from value. A line with neither gets no tokens.
    const size_t eq = s.find_first_of("=:", i);
    if (eq == npos) return st;
    size_t ke = eq;
    while (ke > i && isSpace(s[ke - 1])) --ke;
    size_t ks = i;
    if (startsAt(s, i, "export ")) {
      // The keyword token covers the six letters of "export", and the key then starts after the
      // following spaces.
      o.add(i, i + 6, TokenKind::Keyword);
      ks = skipSpaces(s, i + 6);
    }
    o.add(ks, ke, TokenKind::Property);
    o.add(eq, eq + 1, TokenKind::Operator);
    size_t v = skipSpaces(s, eq + 1);
    if (v >= n) return st;
    if (s[v] == '"' || s[v] == '\'') {
      // Double-quoted values take escapes; single-quoted values do not.
      quoted(s, v, o, s[v] == '"');
      return st;
    }
    size_t ve = n;
    while (ve > v && isSpace(s[ve - 1])) --ve;
    const std::string_view value = s.substr(v, ve - v);
    // The whole trimmed value is compared without regard to case. A value is a Number only if
    // scanNumber consumes all of it. Any other value gets no token.
    static const WordSet constants("true false yes no on off", WordCase::Insensitive);
    if (constants.contains(value)) o.add(v, ve, TokenKind::Constant);
    else if (isNumberStart(s, v) && scanNumber(s, s[v] == '-' ? v + 1 : v) == ve) o.add(v, ve, TokenKind::Number);
    return st;
  }
};

// ======================================================================================= diff ====

class DiffLexer final : public Lexer {
 public:
  // code: 1 << 31 while inside a hunk, with the old lines left in bits 0-14 and the new in 15-29.
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    const size_t n = s.size();
    // Bit 31 means inside a hunk. Bits 0 to 14 hold the old lines left and bits 15 to 29 the new
    // lines left, each at most 0x7FFF.
    const bool inHunk = (st.code & (1u << 31)) != 0;
    uint32_t oldLeft = st.code & 0x7FFF, newLeft = (st.code >> 15) & 0x7FFF;
    // The header is a Function token through the closing "@@"; any text after it gets no token.
    // For "@@ -10,3 +10,4 @@" the counts are 3 and 4, so code becomes 1 << 31 | 3 | 4 << 15.
    if (startsAt(s, 0, "@@")) {
      const size_t close = s.find("@@", 2);
      const size_t e = close == npos ? n : close + 2;
      o.add(0, e, TokenKind::Function);
      uint32_t a = 1, b = 1;
      parseHunk(s.substr(0, e), a, b);
      st.code = (1u << 31) | std::min<uint32_t>(a, 0x7FFF) | (std::min<uint32_t>(b, 0x7FFF) << 15);
      return st;
    }
    // Outside a hunk, or at a new file header, the state resets. A '+' or '-' line outside a hunk
    // is Inserted or Deleted unless it is a "+++ " or "--- " file line. Any other non-empty line
    // is Special.
    if (!inHunk || startsAt(s, 0, "diff ") || startsAt(s, 0, "Index: ")) {
      if (!s.empty() && !startsAt(s, 0, "+++ ") && !startsAt(s, 0, "--- ") && (s[0] == '+' || s[0] == '-') &&
          !inHunk) {
        o.add(0, n, s[0] == '+' ? TokenKind::Inserted : TokenKind::Deleted);
      } else if (!s.empty()) {
        o.add(0, n, TokenKind::Special);
      }
      st.code = 0;
      return st;
    }
    // An empty line inside a hunk counts as a context line and uses up one line of each side.
    const char c = s.empty() ? ' ' : s[0];
    if (c == '+') {
      o.add(0, n, TokenKind::Inserted);
      if (newLeft > 0) --newLeft;
    } else if (c == '-') {
      o.add(0, n, TokenKind::Deleted);
      if (oldLeft > 0) --oldLeft;
    } else if (c == '\\') {
      // A line starting with a backslash uses up neither count.
      o.add(0, n, TokenKind::Comment);
    } else {
      if (oldLeft > 0) --oldLeft;
      if (newLeft > 0) --newLeft;
    }
    // Counts at the cap mean "large": stay in the hunk until the next header.
    const bool capped = (st.code & 0x7FFF) == 0x7FFF || ((st.code >> 15) & 0x7FFF) == 0x7FFF;
    // The hunk closes once both counts reach zero, so the next line is lexed as header text.
    // Example: with "-10,1 +10,2", after "-a", "+b" and "+c" both counts are 0 and the state
    // becomes 0.
    st.code = (oldLeft == 0 && newLeft == 0 && !capped) ? 0 : (1u << 31) | oldLeft | (newLeft << 15);
    // A capped hunk never counts down; it keeps the cap until a new "@@", "diff " or "Index: "
    // line.
    if (capped) st.code = (1u << 31) | 0x7FFF | (0x7FFFu << 15);
    return st;
  }

 private:
  // "@@ -a,b +c,d @@": b and d (1 when a count is left out).
  static void parseHunk(std::string_view h, uint32_t& oldCount, uint32_t& newCount) {
    // Finds the sign after "@@", skips the start line number, and reads the count after the comma.
    // A count left out means 1, so "@@ -5 +5,2 @@" gives 1 and 2, while an explicit 0 stays 0.
    auto count = [&](char sign) -> uint32_t {
      const size_t at = h.find(sign, 2);
      if (at == npos) return 1;
      size_t i = at + 1;
      while (i < h.size() && isDigit(h[i])) ++i;
      if (i >= h.size() || h[i] != ',') return 1;
      uint64_t v = 0;
      // Clamping at every step means v cannot overflow. Any count of 0x7FFF or more becomes the
      // cap, which the lexer treats as a large hunk.
      for (++i; i < h.size() && isDigit(h[i]); ++i) v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(h[i] - '0'), 0x7FFF);
      return static_cast<uint32_t>(v);
    };
    oldCount = count('-');
    newCount = count('+');
  }
};

// =================================================================================== Makefile ====

// Make variable references and function calls: $(name ...), ${name}, $@ and friends.
size_t makeVariable(std::string_view s, size_t i, TokenOut& o) {
  const size_t n = s.size();
  // A lone '$' at the line's end is stepped over without a token.
  if (i + 1 >= n) return i + 1;
  const char c = s[i + 1];
  if (c == '(' || c == '{') {
    const size_t we = scanIdent(s, i + 2, "-.");
    // For a function call only "$(" and the name are emitted. The arguments return to the caller's
    // loop, so nested $ references inside them are coloured. A plain reference runs to the first
    // closing character as one Identifier.
    if (we < n && s[we] == ' ') {  // a function call: $(shell ...), $(wildcard ...)
      o.add(i, i + 2, TokenKind::Delimiter);
      o.add(i + 2, we, TokenKind::Function);
      return we;
    }
    const size_t close = s.find(c == '(' ? ')' : '}', i + 2);
    const size_t e = close == npos ? n : close + 1;
    o.add(i, e, TokenKind::Identifier);
    return e;
  }
  // A single-character reference such as $@, $< or $$.
  o.add(i, i + 2, TokenKind::Identifier);
  return i + 2;
}

class MakefileLexer final : public Lexer {
 public:
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    const size_t n = s.size();
    // Recipe lines are lexed by the shell lexer, and st.code carries the shell's state from one
    // recipe line to the next. Any non-recipe line resets it to 0.
    if (!s.empty() && s[0] == '\t') {  // a recipe line: shell
      const CodeLexer& sh = shellLexer();
      std::vector<Token> inner;
      TokenOut io(inner);
      st.code = sh.lexRange(s, 0, st.code, io, nullptr);
      for (const Token& t : inner) o.add(t.begin, t.end, t.kind);
      return st;
    }
    st.code = 0;
    size_t i = skipSpaces(s, 0);
    if (i < n && s[i] == '#') {
      o.add(i, n, TokenKind::Comment);
      return st;
    }
    static const WordSet directives(
        "include -include sinclude ifeq ifneq ifdef ifndef else endif define endef export unexport override "
        "vpath undefine private");
    const size_t we = scanIdent(s, i, "-.");
    if (we > i && directives.contains(s.substr(i, we - i))) {
      o.add(i, we, TokenKind::Keyword);
      i = we;
    } else {
      // NAME = value (and :=, ::=, ?=, +=, !=) or target: prerequisites.
      size_t j = i;
      while (j < n && s[j] != '=' && s[j] != ':' && s[j] != '#' && !(s[j] == '$' && j + 1 < n && s[j + 1] == '(')) ++j;
      // For ?=, += and != the key end steps back one character, so the operator token includes it.
      // For "CC ?= gcc" the '=' is at 4 and s[3] is '?', so the key is "CC" and the operator is
      // "?=".
      if (j < n && (s[j] == '=' || (s[j] == ':' && j + 1 < n && (s[j + 1] == '=' || startsAt(s, j, "::="))))) {
        size_t ke = j;
        if (ke > i && (s[ke - 1] == '?' || s[ke - 1] == '+' || s[ke - 1] == '!')) --ke;
        const size_t opFrom = ke;
        while (ke > i && isSpace(s[ke - 1])) --ke;
        o.add(i, ke, TokenKind::Property);
        size_t opEnd = j + 1;
        while (opEnd < n && (s[opEnd] == '=' || s[opEnd] == ':')) ++opEnd;
        o.add(opFrom, opEnd, TokenKind::Operator);
        i = opEnd;
      } else if (j < n && s[j] == ':') {
        size_t te = j;
        while (te > i && isSpace(s[te - 1])) --te;
        // Targets are Function tokens. A target starting with '.', a special target such as
        // .PHONY, is a Keyword. A "::" double-colon rule gets a two-character operator.
        o.add(i, te, s[i] == '.' ? TokenKind::Keyword : TokenKind::Function);
        o.add(j, j + 1 + (j + 1 < n && s[j + 1] == ':'), TokenKind::Operator);
        i = j + 1;
      }
    }
    // After the lead part, the rest of the line is scanned only for variable references, comments
    // and quoted strings. Other text gets no token.
    while (i < n) {
      if (s[i] == '$') {
        i = makeVariable(s, i, o);
      } else if (s[i] == '#') {
        o.add(i, n, TokenKind::Comment);
        break;
      } else if (s[i] == '"' || s[i] == '\'') {
        i = quoted(s, i, o);
      } else {
        ++i;
      }
    }
    return st;
  }
};

// ====================================================================================== batch ====

class BatchLexer final : public Lexer {
 public:
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    const size_t n = s.size();
    size_t i = skipSpaces(s, 0);
    // The '@' prefix is marked as an operator before the command is examined.
    if (i < n && s[i] == '@') {
      o.add(i, i + 1, TokenKind::Operator);
      i = skipSpaces(s, i + 1);
    }
    // "::" makes the line a comment. A single leading ':' is a label.
    if (startsAt(s, i, "::")) {
      o.add(i, n, TokenKind::Comment);
      return st;
    }
    if (i < n && s[i] == ':') {
      o.add(i, n, TokenKind::Function);  // a label
      return st;
    }
    static const WordSet keywords(
        "if else goto call exit for in do set setlocal endlocal echo not exist defined errorlevel shift pause cls "
        "cd chdir pushd popd title start copy del move mkdir rmdir type choice equ neq lss leq gtr geq off on nul",
        WordCase::Insensitive);
    // first marks command position, and only there does "rem" start a comment. It is set again
    // after '(' or ')' and after '|' or '&' operators, because a new command follows them.
    bool first = true;
    while (i < n) {
      const char c = s[i];
      if (isSpace(c)) {
        ++i;
      } else if (isAlpha(c)) {
        const size_t e = scanIdent(s, i, ".-");
        const std::string_view w = s.substr(i, e - i);
        // "rem" must be followed by whitespace or the line's end.
        if (first && WordSet("rem", WordCase::Insensitive).contains(w) && (e == n || isSpace(s[e]))) {
          o.add(i, n, TokenKind::Comment);
          return st;
        }
        o.add(i, e, keywords.contains(w) ? TokenKind::Keyword : TokenKind::Text);
        first = false;
        i = e;
      } else if (c == '%' || c == '!') {
        size_t e;
        // "%%i" takes exactly three characters. "%1", "%~dp0" and "%*" run over the following
        // letters and digits. Otherwise "%name%" or "!name!" runs to the matching closer, and an
        // empty or unclosed pair is skipped as a plain character.
        if (c == '%' && i + 1 < n && s[i + 1] == '%') {  // %%i loop variables
          e = std::min(n, i + 3);
        } else if (c == '%' && i + 1 < n && (isDigit(s[i + 1]) || s[i + 1] == '~' || s[i + 1] == '*')) {
          e = i + 2;
          while (e < n && (isAlpha(s[e]) || isDigit(s[e]))) ++e;
        } else {
          const size_t close = s.find(c, i + 1);
          if (close == npos || close == i + 1) {
            ++i;
            continue;
          }
          e = close + 1;
        }
        o.add(i, e, TokenKind::Identifier);
        i = e;
      } else if (c == '"') {
        // Quoted batch strings have no escapes.
        i = quoted(s, i, o, false);
      } else if (isDigit(c)) {
        const size_t e = scanNumber(s, i);
        o.add(i, e, TokenKind::Number);
        i = e;
      } else if (c == '(' || c == ')') {
        o.add(i, i + 1, TokenKind::Punctuation);
        first = true;
        ++i;
      } else if (std::string_view("<>|&=").find(c) != npos) {
        // A run of redirect, pipe and compare characters forms one Operator. In "2>&1" the digits
        // are Numbers and ">&" is the operator.
        size_t e = i + 1;
        while (e < n && std::string_view("<>|&=").find(s[e]) != npos) ++e;
        o.add(i, e, TokenKind::Operator);
        if (c == '|' || c == '&') first = true;
        i = e;
      } else {
        ++i;
      }
    }
    return st;
  }
};

// ================================================================================= Dockerfile ====

class DockerfileLexer final : public Lexer {
 public:
  // host: 1 when the line continues the previous instruction (it ended with "\"); code: the shell's.
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    const size_t n = s.size();
    size_t i = skipSpaces(s, 0);
    // A comment is recognized only as the line's first non-space character.
    if (i < n && s[i] == '#') {
      o.add(i, n, TokenKind::Comment);
      return st;
    }
    // The instruction keyword is looked for only on a line that does not continue the previous
    // one. Continuation lines go straight to the shell lexer.
    if (st.host == 0) {
      static const WordSet instructions(
          "from run cmd label maintainer expose env add copy entrypoint volume user workdir arg onbuild "
          "stopsignal healthcheck shell as",
          WordCase::Insensitive);
      const size_t e = scanIdent(s, i);
      if (e > i && instructions.contains(s.substr(i, e - i))) {
        o.add(i, e, TokenKind::Keyword);
        i = e;
      }
    }
    std::vector<Token> inner;
    TokenOut io(inner);
    // The rest of the line after the instruction is lexed as shell, with the shell's state carried
    // in st.code across lines.
    st.code = shellLexer().lexRange(s, i, st.code, io, nullptr);
    for (const Token& t : inner) {
      if (t.kind == TokenKind::Text) continue;
      // FROM image AS name: the shell does not know "as".
      o.add(t.begin, t.end, t.kind);
    }
    size_t last = n;
    while (last > 0 && isSpace(s[last - 1])) --last;
    // A backslash at the end of the line, ignoring trailing whitespace, makes the next line a
    // continuation.
    st.host = last > 0 && s[last - 1] == '\\' ? 1 : 0;
    if (st.host == 0 && (st.code & 15u) != 4) st.code = 0;  // only a heredoc goes on past the instruction
    return st;
  }
};

}  // namespace

// Each accessor keeps one lexer in a function-local static that is built on its first call.
// Construction is thread-safe, and the lexer lives until the program exits. The three CSS
// accessors each hold their own instance with a different dialect.
const Lexer& cssLexer() {
  static const CssLexer lexer(CssDialect::Css);
  return lexer;
}
const Lexer& scssLexer() {
  static const CssLexer lexer(CssDialect::Scss);
  return lexer;
}
const Lexer& lessLexer() {
  static const CssLexer lexer(CssDialect::Less);
  return lexer;
}
const Lexer& jsonLexer() {
  static const JsonLexer lexer;
  return lexer;
}
const Lexer& yamlLexer() {
  static const YamlLexer lexer;
  return lexer;
}
const Lexer& tomlLexer() {
  static const TomlLexer lexer;
  return lexer;
}
const Lexer& iniLexer() {
  static const IniLexer lexer;
  return lexer;
}
const Lexer& diffLexer() {
  static const DiffLexer lexer;
  return lexer;
}
const Lexer& makefileLexer() {
  static const MakefileLexer lexer;
  return lexer;
}
const Lexer& batchLexer() {
  static const BatchLexer lexer;
  return lexer;
}
const Lexer& dockerfileLexer() {
  static const DockerfileLexer lexer;
  return lexer;
}

}  // namespace syntax

// HTML, XML, PHP and Markdown. HTML keeps its mode in LexState::host (text, tag, comment, script,
// style, CDATA, an attribute value spanning lines) and the embedded script or style state in `code`.
// PHP sets the top bit of `host` while inside <?php ... ?>; its code state then takes `code` (a
// script's state under a PHP block is not kept). Markdown keeps its own state in `outer` and lends
// code, host and aux to the language of a fenced block.
#include "syntax/markup_lexers.h"

#include <algorithm>
#include <cctype>

#include "syntax/code_specs.h"
#include "syntax/data_lexers.h"
#include "syntax/languages.h"
#include "syntax/scan.h"

namespace syntax {

namespace {

constexpr size_t npos = std::string_view::npos;

// Stored in LexState::host. PHP sets bit 0x8000 on top of these, so they must stay small. kAttrDq
// and kAttrSq mean a quoted attribute value was still open at the end of the line.
enum HtmlMode : uint16_t { kText = 0, kTag = 1, kComment = 2, kScript = 3, kStyle = 4, kCdata = 5, kAttrDq = 6, kAttrSq = 7 };
// Kept in aux while a start tag is being lexed, so that its closing ">" knows to switch host to
// kScript or kStyle.
enum RawElement : uint16_t { kNoRaw = 0, kRawScript = 1, kRawStyle = 2 };

char lower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the bytes of `s` are lowered, so `what` must already be lower case. Finding "</script" in
// "x</SCRIPT>" from 0 returns 1. An empty `what` returns `from`.
size_t findNoCase(std::string_view s, std::string_view what, size_t from) {
  if (what.empty()) return from;
  for (size_t i = from; i + what.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < what.size() && lower(s[i + k]) == what[k]) ++k;
    if (k == what.size()) return i;
  }
  return npos;
}

// Lexes s[from, to) with another lexer, moving its tokens to line offsets; returns its state.
LexState embed(const Lexer& lexer, std::string_view s, size_t from, size_t to, LexState state, TokenOut& o) {
  // The inner lexer sees only the slice, so its offsets start at 0; they are shifted by `from`
  // here. TokenOut then merges them with the tokens already emitted and clips any overlap.
  std::vector<Token> tokens;
  const LexState next = lexer.lexLine(s.substr(from, to - from), state, tokens);
  for (const Token& t : tokens) o.add(t.begin + from, t.end + from, t.kind);
  return next;
}

// ======================================================================================= HTML ====

class HtmlLexer final : public Lexer {
 public:
  enum class Embeds { Yes, No };
  explicit HtmlLexer(Embeds embeds) : embeds_(embeds) {}

  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    lexRange(s, 0, s.size(), st, o);
    return st;
  }

  // Lexes s[from, to) as HTML, updating host, aux and code of st.
  void lexRange(std::string_view line, size_t from, size_t to, LexState& st, TokenOut& o) const {
    // Cutting the line at `to` keeps every mode below from reading past it; PHP passes the
    // position of "<?" here.
    const std::string_view s = line.substr(0, to);
    const size_t n = s.size();
    size_t i = from;
    while (i < n) {
      switch (st.host) {
        case kComment:
        case kCdata: {
          // Both closers are three bytes long, so e + 3 ends the token for either mode.
          const std::string_view close = st.host == kComment ? "-->" : "]]>";
          const size_t e = s.find(close, i);
          const TokenKind kind = st.host == kComment ? TokenKind::Comment : TokenKind::String;
          // With no closer on this line, the host mode is kept, so the next line goes on inside
          // the comment or CDATA section.
          if (e == npos) {
            o.add(i, n, kind);
            return;
          }
          o.add(i, e + 3, kind);
          i = e + 3;
          st.host = kText;
          break;
        }
        case kScript:
        case kStyle: {
          // Text up to a case-insensitive "</script" or "</style" goes to the JavaScript or CSS
          // lexer. Only `code` carries the inner state from line to line; the inner host, aux and
          // outer start fresh each line. For "x = 1;</script>", JavaScript lexes "x = 1;", and
          // text() then lexes the end tag.
          const size_t e = findNoCase(s, st.host == kScript ? "</script" : "</style", i);
          const size_t stop = e == npos ? n : e;
          const Lexer& inner = st.host == kScript ? javaScriptLexer() : cssLexer();
          LexState is;
          is.code = st.code;
          st.code = embed(inner, s, i, stop, is, o).code;
          i = stop;
          if (e != npos) {
            st.host = kText;
            // Cleared so that the next script or style element starts from the inner lexer's
            // initial state.
            st.code = 0;
          }
          break;
        }
        case kAttrDq:
        case kAttrSq: {
          const size_t e = s.find(st.host == kAttrDq ? '"' : '\'', i);
          if (e == npos) {
            o.add(i, n, TokenKind::String);
            return;
          }
          o.add(i, e + 1, TokenKind::String);
          i = e + 1;
          // The value is closed, so lexing returns to attributes.
          st.host = kTag;
          break;
        }
        case kTag:
          i = tag(s, i, st, o);
          break;
        default:
          i = text(s, i, st, o);
          break;
      }
    }
  }

 private:
  // Plain text yields no tokens. Lexing jumps to the next "<" or "&" and handles at most one
  // construct per call.
  size_t text(std::string_view s, size_t i, LexState& st, TokenOut& o) const {
    const size_t n = s.size();
    const size_t at = s.find_first_of("<&", i);
    if (at == npos) return n;
    i = at;
    if (s[i] == '&') {
      // An entity takes an optional "#" and then letters and digits, stopping 12 bytes after "&",
      // and needs a ";". "&amp;" becomes one Escape token; a bare "&" moves on by one byte.
      size_t e = i + 1;
      if (e < n && s[e] == '#') ++e;
      while (e < n && e < i + 12 && (isAlpha(s[e]) || isDigit(s[e]))) ++e;
      if (e < n && s[e] == ';' && e > i + 1) {
        o.add(i, e + 1, TokenKind::Escape);
        return e + 1;
      }
      return i + 1;
    }
    if (startsAt(s, i, "<!--")) {
      o.add(i, i + 4, TokenKind::Comment);
      st.host = kComment;
      return i + 4;
    }
    if (startsAt(s, i, "<![CDATA[")) {
      o.add(i, i + 9, TokenKind::Delimiter);
      st.host = kCdata;
      return i + 9;
    }
    // "<!DOCTYPE" gives a Delimiter "<!" and a Keyword "DOCTYPE"; "<?xml" gives "<?" and a Tag
    // "xml". Both then go on in tag mode until ">" or "?>".
    if (startsAt(s, i, "<!") || startsAt(s, i, "<?")) {
      o.add(i, i + 2, TokenKind::Delimiter);
      const size_t e = scanIdent(s, i + 2, "-:");
      o.add(i + 2, e, s[i + 1] == '!' ? TokenKind::Keyword : TokenKind::Tag);
      st.host = kTag;
      st.aux = kNoRaw;
      return e;
    }
    const bool closing = startsAt(s, i, "</");
    const size_t nameFrom = i + (closing ? 2 : 1);
    if (nameFrom < n && isIdentStart(s[nameFrom])) {
      o.add(i, nameFrom, TokenKind::Delimiter);
      const size_t e = scanIdent(s, nameFrom, "-:.");
      o.add(nameFrom, e, TokenKind::Tag);
      st.host = kTag;
      st.aux = kNoRaw;
      // Raw mode applies only to start tags of the embedding lexer; the XML instance treats script
      // and style as ordinary elements.
      if (!closing && embeds_ == Embeds::Yes) {
        const std::string_view name = s.substr(nameFrom, e - nameFrom);
        // Exact length plus a case-insensitive match, so "SCRIPT" opens raw mode but "scripts"
        // does not.
        if (name.size() == 6 && findNoCase(name, "script", 0) == 0) st.aux = kRawScript;
        if (name.size() == 5 && findNoCase(name, "style", 0) == 0) st.aux = kRawStyle;
      }
      return e;
    }
    if (closing && nameFrom < n && s[nameFrom] == '>') {  // "</>" in fragments
      o.add(i, nameFrom + 1, TokenKind::Delimiter);
      return nameFrom + 1;
    }
    // A "<" that starts nothing, as in "a < b", is skipped as text.
    return i + 1;
  }

  // Lexes attributes until ">", "/>" or "?>". When the line ends first, it returns n with host
  // still kTag, so the next line continues inside the tag.
  size_t tag(std::string_view s, size_t i, LexState& st, TokenOut& o) const {
    const size_t n = s.size();
    while (i < n) {
      const char c = s[i];
      if (isSpace(c)) {
        ++i;
      } else if (c == '>' || startsAt(s, i, "/>") || startsAt(s, i, "?>")) {
        const size_t e = i + (c == '>' ? 1 : 2);
        o.add(i, e, TokenKind::Delimiter);
        // Only a plain ">" enters raw mode, so a self-closed "<script/>" goes back to text.
        st.host = (c == '>' && st.aux == kRawScript) ? kScript : (c == '>' && st.aux == kRawStyle) ? kStyle : kText;
        st.aux = kNoRaw;
        st.code = 0;
        return e;
      } else if (c == '"' || c == '\'') {
        const size_t close = s.find(c, i + 1);
        // An unclosed quote colours the rest of the line, and the attribute mode carries the value
        // into the next line.
        if (close == npos) {
          o.add(i, n, TokenKind::String);
          st.host = c == '"' ? kAttrDq : kAttrSq;
          return n;
        }
        o.add(i, close + 1, TokenKind::String);
        i = close + 1;
      } else if (c == '=') {
        o.add(i, i + 1, TokenKind::Operator);
        ++i;
        const size_t v = skipSpaces(s, i);
        // An unquoted value runs to a space or ">": in `width=10>` the value is "10".
        if (v < n && s[v] != '"' && s[v] != '\'' && s[v] != '>') {  // an unquoted value
          size_t e = v;
          while (e < n && !isSpace(s[e]) && s[e] != '>') ++e;
          o.add(v, e, TokenKind::String);
          i = e;
        }
      } else if (isIdentStart(c) || c == '@' || c == ':' || c == '[' || c == '(' || c == '#' || c == '*') {
        // An attribute name runs until a space, "=", ">", "/" or a quote.
        size_t e = i + 1;
        while (e < n && !isSpace(s[e]) && s[e] != '=' && s[e] != '>' && s[e] != '/' && s[e] != '"' && s[e] != '\'') ++e;
        o.add(i, e, TokenKind::Attribute);
        i = e;
      } else {
        ++i;
      }
    }
    return n;
  }

  Embeds embeds_;
};

// A single shared instance with embedding on; it serves both htmlLexer and the HTML parts of PHP.
const HtmlLexer& html() {
  static const HtmlLexer lexer(HtmlLexer::Embeds::Yes);
  return lexer;
}

// ======================================================================================== PHP ====

class PhpLexer final : public Lexer {
 public:
  // The HTML mode stays in the low bits under this flag, so HTML resumes as it was after "?>". In
  // `<a href="<?= $x ?>">`, the quote finds no closer before "<?" (the line was cut there), so
  // host becomes kAttrDq; after "?>" the quote is found and the tag closes normally.
  static constexpr uint16_t kInPhp = 0x8000;

  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
      if (st.host & kInPhp) {
        size_t stop = n;
        // A `stop` below n is taken as the start of a two-byte closer, which gets the Delimiter
        // token; otherwise the PHP block runs on into the next line.
        st.code = phpCodeLexer().lexRange(s, i, st.code, o, &stop);
        if (stop >= n) break;
        o.add(stop, stop + 2, TokenKind::Delimiter);
        st.host &= static_cast<uint16_t>(~kInPhp);
        // Zeroed so that HTML code after the block restarts embedded script or style from the
        // initial state.
        st.code = 0;
        i = stop + 2;
      } else {
        const size_t open = s.find("<?", i);
        const size_t to = open == npos ? n : open;
        // Only up to "<?"; the HTML modes are left in st for the next HTML stretch.
        html().lexRange(s, i, to, st, o);
        if (open == npos) break;
        size_t len = 2;
        // The comparison with `open` makes sure "<?php" starts exactly there and is not found
        // later in the line; "<?=" takes 3 bytes and a bare "<?" takes 2.
        if (findNoCase(s, "<?php", open) == open) len = 5;
        else if (startsAt(s, open, "<?=")) len = 3;
        o.add(open, open + len, TokenKind::Delimiter);
        st.host |= kInPhp;
        st.code = 0;
        i = open + len;
      }
    }
    return st;
  }
};

// =================================================================================== Markdown ====

class MarkdownLexer final : public Lexer {
 public:
  // outer: bits 0-1 mode (0 text, 1 fenced code, 2 HTML comment), bits 2-7 the fence's length,
  // bit 8 a "~" fence, bits 9-18 the fence language's index + 1.
  LexState lexLine(std::string_view s, LexState st, std::vector<Token>& out) const override {
    TokenOut o(out);
    const size_t n = s.size();
    const uint32_t mode = st.outer & 3u;
    if (mode == 1) {
      const char fc = (st.outer >> 8 & 1) ? '~' : '`';
      const size_t len = st.outer >> 2 & 63u;
      const size_t ind = skipSpaces(s, 0);
      size_t e = ind;
      while (e < n && s[e] == fc) ++e;
      // A fence closes on up to 3 spaces of indent, at least as many of the same character as the
      // opener, and only spaces after. After "````", the line "```" does not close it. Closing
      // returns the initial state, dropping the inner language's state too.
      if (ind <= 3 && e - ind >= len && skipSpaces(s, e) == n) {
        o.add(ind, e, TokenKind::Code);
        return LexState{};
      }
      const uint32_t index = st.outer >> 9 & 1023u;
      const auto langs = allLanguages();
      // Index 0 means no known language; the bound check keeps a stray value from indexing outside
      // the table.
      if (index > 0 && index <= langs.size()) {
        LexState inner = st;
        // The fenced language sees its own code, host and aux with outer cleared. Afterwards the
        // fence's outer is put back, so any change the inner lexer makes to outer is lost.
        inner.outer = 0;
        LexState next = embed(*langs[index - 1].lexer, s, 0, n, inner, o);
        next.outer = st.outer;
        return next;
      }
      o.add(0, n, TokenKind::Code);
      return st;
    }
    size_t i = 0;
    // After "-->", only inline markup is lexed; block markers are not looked for on that line.
    if (mode == 2) {
      const size_t e = s.find("-->");
      if (e == npos) {
        o.add(0, n, TokenKind::Comment);
        return st;
      }
      o.add(0, e + 3, TokenKind::Comment);
      st.outer = 0;
      i = e + 3;
      inlines(s, i, st, o);
      return st;
    }
    i = skipSpaces(s, 0);
    // An opening fence has up to 3 spaces of indent and at least 3 backticks or tildes. A backtick
    // fence may not have another backtick later on the line.
    if (i <= 3 && i < n && (s[i] == '`' || s[i] == '~')) {
      size_t e = i;
      while (e < n && s[e] == s[i]) ++e;
      if (e - i >= 3 && (s[i] == '~' || s.find('`', e) == npos)) {
        const size_t infoFrom = skipSpaces(s, e);
        size_t infoEnd = infoFrom;
        while (infoEnd < n && !isSpace(s[infoEnd]) && s[infoEnd] != '{' && s[infoEnd] != ',') ++infoEnd;
        uint32_t index = 0;
        if (const Language* lang = findLanguageByAlias(s.substr(infoFrom, infoEnd - infoFrom));
            lang && lang->lexer != &markdownLexer()) {
          index = static_cast<uint32_t>(lang - allLanguages().data()) + 1;
        }
        o.add(i, n, TokenKind::Code);
        LexState next;
        // For "~~~~ go": length 4 gives 16, the tilde adds 256, and Go is row 1, giving index 2
        // and 1024, so outer is 1297. The length is capped at 63 to fit 6 bits.
        next.outer = 1u | (static_cast<uint32_t>(std::min<size_t>(e - i, 63)) << 2) | (s[i] == '~' ? 1u << 8 : 0) |
                     (std::min<uint32_t>(index, 1023) << 9);
        return next;
      }
    }
    // 1 to 6 "#" followed by a space, a tab or the line end make a heading, so "#tag" is not one.
    if (i <= 3 && i < n && s[i] == '#') {
      size_t e = i;
      while (e < n && s[e] == '#') ++e;
      if (e - i <= 6 && (e == n || s[e] == ' ' || s[e] == '\t')) {
        o.add(i, n, TokenKind::Heading);
        return st;
      }
    }
    // Only the marker and spaces, with at least 3 markers: "- - -" counts 3. Lines of "=" show as
    // Heading, the others as Special.
    if (i <= 3 && i < n && (s[i] == '-' || s[i] == '*' || s[i] == '_' || s[i] == '=')) {
      size_t count = 0, e = i;
      while (e < n && (s[e] == s[i] || s[e] == ' ')) count += s[e++] == s[i];
      if (e == n && count >= 3) {
        o.add(i, n, s[i] == '=' ? TokenKind::Heading : TokenKind::Special);
        return st;
      }
    }
    // Block quote and list markers.
    while (i < n && s[i] == '>') {
      o.add(i, i + 1, TokenKind::Special);
      i = skipSpaces(s, i + 1);
    }
    // A bullet needs a space after it, so "-x" stays text.
    if (i < n && (s[i] == '-' || s[i] == '*' || s[i] == '+') && i + 1 < n && s[i + 1] == ' ') {
      o.add(i, i + 1, TokenKind::Special);
      i += 2;
    } else if (i < n && isDigit(s[i])) {
      size_t e = i;
      while (e < n && isDigit(s[e])) ++e;
      // Up to 9 digits, then "." or ")" and a space: "12. x" marks "12." as Special.
      if (e < n && (s[e] == '.' || s[e] == ')') && e + 1 < n && s[e + 1] == ' ' && e - i <= 9) {
        o.add(i, e + 1, TokenKind::Special);
        i = e + 2;
      }
    }
    if (startsAt(s, i, "[ ] ") || startsAt(s, i, "[x] ") || startsAt(s, i, "[X] ")) {
      o.add(i, i + 3, TokenKind::Special);
      i += 4;
    }
    inlines(s, i, st, o);
    return st;
  }

 private:
  // One left-to-right pass. Each construct needs its closer on the same line, except an HTML
  // comment, which can set outer to 2.
  static void inlines(std::string_view s, size_t i, LexState& st, TokenOut& o) {
    const size_t n = s.size();
    while (i < n) {
      const char c = s[i];
      if (c == '\\' && i + 1 < n && std::ispunct(static_cast<unsigned char>(s[i + 1]))) {
        o.add(i, i + 2, TokenKind::Escape);
        i += 2;
      } else if (c == '`') {
        // A code span closes at the next run of the same backtick string. Without one, the whole
        // run is skipped, so it is not retried as a shorter run.
        size_t run = i;
        while (run < n && s[run] == '`') ++run;
        const std::string_view ticks = s.substr(i, run - i);
        const size_t close = s.find(ticks, run);
        if (close == npos) {
          i = run;
          continue;
        }
        o.add(i, close + ticks.size(), TokenKind::Code);
        i = close + ticks.size();
      } else if ((c == '*' || c == '_') && i + 1 < n) {
        // "_" right after an identifier character, as in "snake_case", does not open emphasis.
        const bool wordInside = c == '_' && i > 0 && isIdentChar(s[i - 1]);
        const bool strong = s[i + 1] == c;
        const size_t inner = i + (strong ? 2 : 1);
        size_t close = npos;
        if (!wordInside && inner < n && s[inner] != ' ') {
          const std::string_view mark = strong ? s.substr(i, 2) : s.substr(i, 1);
          for (size_t k = s.find(mark, inner + 1); k != npos; k = s.find(mark, k + 1)) {
            // A closer must not follow a space, and a single marker must not be followed by the
            // same character: "*a*" is Emphasis over 3 bytes, and "**b**" is Strong.
            if (s[k - 1] != ' ' && (strong || k + 1 >= n || s[k + 1] != c)) {
              close = k;
              break;
            }
          }
        }
        if (close == npos) {
          i = inner;
          continue;
        }
        const size_t e = close + (strong ? 2 : 1);
        o.add(i, e, strong ? TokenKind::Strong : TokenKind::Emphasis);
        i = e;
      } else if (c == '~' && startsAt(s, i, "~~")) {
        const size_t close = s.find("~~", i + 2);
        if (close == npos) {
          i += 2;
          continue;
        }
        o.add(i, close + 2, TokenKind::Deleted);
        i = close + 2;
      } else if (c == '[' || (c == '!' && i + 1 < n && s[i + 1] == '[')) {
        // "![alt](src)" includes the "!"; a "(" without ")" runs the link to the line end.
        const size_t open = c == '!' ? i + 1 : i;
        const size_t close = s.find(']', open);
        if (close == npos) {
          i = open + 1;
          continue;
        }
        size_t e = close + 1;
        if (e < n && (s[e] == '(' || s[e] == '[')) {
          const size_t end = s.find(s[e] == '(' ? ')' : ']', e);
          e = end == npos ? n : end + 1;
        } else if (e < n && s[e] == ':') {
          // The text after "]:" is taken as the rest of the definition.
          e = n;  // a link reference definition
        }
        o.add(i, e, TokenKind::Link);
        i = e;
      } else if (c == '<') {
        if (startsAt(s, i, "<!--")) {
          const size_t close = s.find("-->", i + 4);
          if (close == npos) {
            o.add(i, n, TokenKind::Comment);
            // An unclosed comment sets Markdown's comment mode, so the next lines are Comment
            // until "-->".
            st.outer = 2;
            return;
          }
          o.add(i, close + 3, TokenKind::Comment);
          i = close + 3;
          continue;
        }
        const size_t close = s.find('>', i);
        // "<http..." or "<mailto:" up to ">" is a Link; "<" followed by a letter or "/" up to ">"
        // is a Tag.
        if (close != npos && (startsAt(s, i + 1, "http") || startsAt(s, i + 1, "mailto:"))) {
          o.add(i, close + 1, TokenKind::Link);
          i = close + 1;
        } else if (close != npos && i + 1 < n && (isAlpha(s[i + 1]) || s[i + 1] == '/')) {
          o.add(i, close + 1, TokenKind::Tag);
          i = close + 1;
        } else {
          ++i;
        }
      } else if ((c == 'h' && (startsAt(s, i, "http://") || startsAt(s, i, "https://"))) &&
                 (i == 0 || !isIdentChar(s[i - 1]))) {
        // A bare URL counts only at the line start or after a non-identifier character, and runs
        // to a space, ")" or ">".
        size_t e = i;
        while (e < n && !isSpace(s[e]) && s[e] != ')' && s[e] != '>') ++e;
        o.add(i, e, TokenKind::Link);
        i = e;
      } else {
        ++i;
      }
    }
  }
};

}  // namespace

const Lexer& htmlLexer() { return html(); }

// Embedding is off, so script and style contents stay ordinary text; the SVG row shares this
// instance.
const Lexer& xmlLexer() {
  static const HtmlLexer lexer(HtmlLexer::Embeds::No);
  return lexer;
}

const Lexer& phpLexer() {
  static const PhpLexer lexer;
  return lexer;
}

const Lexer& markdownLexer() {
  static const MarkdownLexer lexer;
  return lexer;
}

}  // namespace syntax

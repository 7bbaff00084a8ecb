// The shared code lexer. A line is scanned left to right once; constructs that stay open at the line's
// end (block comments, multi-line, continued and raw strings, heredocs, Lua long brackets, Ruby =begin
// blocks, JSX tags, template substitutions) are written into the code state: 4 bits of mode and 28
// bits of data.
#include "syntax/code_lexer.h"

#include <string>

namespace syntax {

namespace {

enum Mode : uint32_t {
  kNormal = 0,
  kBlockComment = 1,  // data: nesting depth
  kString = 2,        // data: rule | raw << 4 | interp << 5 | verbatim << 6 | hashes << 8
  kCppRaw = 3,        // data: delimiter hash
  kInHeredoc = 4,       // data: delimiter hash | indented close << 24 | raw << 25
  kInLuaLong = 5,       // data: level | comment << 8
  kInRubyDoc = 6,
  kJsxTag = 7,
  kInSubst = 8,         // data: see SubstStack
};

constexpr uint32_t pack(uint32_t mode, uint32_t data) { return mode | (data << 4); }
constexpr uint32_t modeOf(uint32_t code) { return code & 15u; }
constexpr uint32_t dataOf(uint32_t code) { return code >> 4; }

constexpr std::string_view kOperators = "+-*/%=&|^!<>~?:@\\";
constexpr std::string_view kPunct = "()[]{},;.";

// Template substitutions ("${" in a JavaScript template) left open at a line's end, innermost last: for
// each, how many "{" opened inside it are still open. What is open inside the innermost substitution
// is code, a nested template or a block comment. Encoded as count - 1 (2 bits), inner (2 bits), the
// template's string rule (4 bits) and 4 bits of brace depth per substitution. Deeper nesting than
// kMaxSubst keeps a "${" without its "}" on the line as template text; deeper braces saturate.
struct SubstStack {
  static constexpr uint32_t kMaxSubst = 4;
  static constexpr uint32_t kMaxBraces = 15;
  enum Inner : uint32_t { kCode = 0, kTemplate = 1, kComment = 2 };
  uint32_t count = 0;
  uint32_t rule = 0;
  uint32_t braces[kMaxSubst] = {};
  uint32_t encode(Inner inner) const {
    uint32_t d = (count - 1) | inner << 2 | rule << 4;
    for (uint32_t k = 0; k < count; ++k) d |= braces[k] << (8 + 4 * k);
    return d;
  }
  static SubstStack decode(uint32_t d) {
    SubstStack st;
    st.count = (d & 3u) + 1;
    st.rule = d >> 4 & 15u;
    for (uint32_t k = 0; k < st.count; ++k) st.braces[k] = d >> (8 + 4 * k) & 15u;
    return st;
  }
};

// An open string: which rule and how its prefix changed it.
struct OpenString {
  uint32_t rule = 0;
  bool raw = false;       // no escapes (r"", R"", '...' in shell)
  bool interp = false;    // interpolation switched on by a prefix (f"", $"")
  bool verbatim = false;  // C# @"": "" is the only escape
  uint32_t hashes = 0;    // Rust r#"..."# and Swift #"..."#
  uint32_t encode() const {
    return rule | (raw ? 1u << 4 : 0) | (interp ? 1u << 5 : 0) | (verbatim ? 1u << 6 : 0) | (hashes << 8);
  }
  static OpenString decode(uint32_t d) {
    return {d & 15u, (d >> 4 & 1) != 0, (d >> 5 & 1) != 0, (d >> 6 & 1) != 0, (d >> 8) & 255u};
  }
};

}  // namespace

struct CodeLexer::Run {
  enum class Prev { Start, Operand, Other };

  const CodeLexer& lx;
  const CodeSpec& sp;
  std::string_view s;
  TokenOut& o;
  size_t end;  // where this run stops (the line's size, or an interpolation's close)
  size_t stop;
  bool carries;  // the run ends at the line's end, so what is open there goes to the next line
  Prev prev = Prev::Start;
  std::string_view lastWord;
  uint32_t pendingHeredoc = 0;  // a heredoc opened on this line starts on the next one
  bool heredocPending = false;
  SubstStack subst;            // template substitutions open around the code being lexed
  bool enteredSubst = false;   // the last stringBody stopped at the start of a substitution's code
  bool continued = false;      // the last stringBody ended the line with a continuing backslash

  Run(const CodeLexer& l, std::string_view line, TokenOut& out, size_t e)
      : lx(l), sp(l.spec_), s(line), o(out), end(e), stop(line.size()), carries(e == line.size()) {}

  // ---- open constructs carried from earlier lines ----

  // Continues a block comment at i; returns the index after its close, or npos when it stays open
  // (depth updated).
  size_t blockComment(size_t i, uint32_t& depth) {
    const size_t from = i;
    while (i < end) {
      if (sp.nestedComments && startsAt(s, i, sp.blockOpen)) {
        ++depth;
        i += sp.blockOpen.size();
      } else if (startsAt(s, i, sp.blockClose)) {
        i += sp.blockClose.size();
        if (--depth == 0) {
          o.add(from, i, TokenKind::Comment);
          return i;
        }
      } else {
        ++i;
      }
    }
    o.add(from, end, TokenKind::Comment);
    return std::string_view::npos;
  }

  std::string closeOf(const OpenString& os) const {
    std::string close(sp.strings[os.rule].close);
    close.append(os.hashes, '#');
    return close;
  }

  // Scans string content from i (after the opening); returns the index after the close, or npos when
  // the string is still open at the run's end.
  size_t stringBody(size_t i, const OpenString& os) {
    const StringRule& r = sp.strings[os.rule];
    const std::string close = closeOf(os);
    const Escapes esc = os.raw ? Escapes::None : os.verbatim ? Escapes::Doubled : r.escapes;
    const Interp interp = os.raw && r.interp != Interp::DollarNameBrace ? Interp::None
                          : r.interp != Interp::None                     ? r.interp
                          : os.interp                                    ? Interp::Brace
                                                                         : Interp::None;
    size_t from = i;
    auto flush = [&](size_t to) {
      o.add(from, to, r.kind);
      from = to;
    };
    continued = false;
    enteredSubst = false;
    while (i < end) {
      const char c = s[i];
      if (c == '\\' && i + 1 == end && (esc == Escapes::Backslash || pythonRaw(os))) {
        continued = true;  // a backslash before the line break (kept as an escape where escapes exist)
      }
      if (c == '\\' && pythonRaw(os)) {  // r"\"": the quote stays inside, the backslash with it
        i = std::min(end, i + 2);
        continue;
      }
      if (esc == Escapes::Doubled && startsAt(s, i, close) && startsAt(s, i + close.size(), close)) {
        flush(i);
        o.add(i, i + 2 * close.size(), TokenKind::Escape);
        i += 2 * close.size();
        from = i;
        continue;
      }
      if (startsAt(s, i, close)) {
        i += close.size();
        flush(i);
        return i;
      }
      if (((esc == Escapes::Backslash && c == '\\') || (esc == Escapes::Backtick && c == '`')) &&
          !(interp == Interp::BackslashParen && startsAt(s, i, "\\("))) {
        flush(i);
        const size_t e = std::min(end, scanEscape(s, i));
        o.add(i, e, TokenKind::Escape);
        i = from = e;
        continue;
      }
      if (interp != Interp::None) {
        size_t innerFrom = 0, openLen = 0;
        if ((interp == Interp::DollarBrace || interp == Interp::DollarNameBrace) && startsAt(s, i, "${")) {
          openLen = 2;
        } else if (interp == Interp::HashBrace && startsAt(s, i, "#{")) {
          openLen = 2;
        } else if (interp == Interp::Brace && c == '{') {
          if (startsAt(s, i, "{{")) {  // an escaped brace
            flush(i);
            o.add(i, i + 2, TokenKind::Escape);
            i = from = i + 2;
            continue;
          }
          openLen = 1;
        } else if (interp == Interp::BackslashParen && startsAt(s, i, "\\(")) {
          openLen = 2;
        } else if (interp == Interp::DollarNameBrace && c == '$' && i + 1 < end && isIdentStart(s[i + 1])) {
          flush(i);
          const size_t e = scanIdent(s, i + 1);
          o.add(i, e, TokenKind::Identifier);
          i = from = e;
          continue;
        }
        if (openLen > 0) {
          innerFrom = i + openLen;
          const size_t close2 = matchClose(innerFrom, s[i + openLen - 1]);
          if (close2 != std::string_view::npos) {
            flush(i);
            o.add(i, innerFrom, TokenKind::Delimiter);
            Run inner(lx, s, o, close2);
            inner.code(innerFrom, kNormal);
            o.add(close2, close2 + 1, TokenKind::Delimiter);
            i = from = close2 + 1;
            continue;
          }
          // A JavaScript substitution closed on a later line: its code goes on from here.
          if (interp == Interp::DollarBrace && r.lines == Lines::Multi && carries &&
              subst.count < SubstStack::kMaxSubst && (subst.count == 0 || subst.rule == os.rule)) {
            flush(i);
            o.add(i, innerFrom, TokenKind::Delimiter);
            subst.braces[subst.count++] = 0;
            subst.rule = os.rule;
            enteredSubst = true;
            return innerFrom;
          }
        }
      }
      ++i;
    }
    flush(end);
    return std::string_view::npos;
  }

  // Python's raw strings keep backslashes, yet a backslash still keeps the next character (a quote)
  // from closing the string.
  bool pythonRaw(const OpenString& os) const { return os.raw && sp.has(kPythonStrings); }

  // The state for a string still open at the line's end: carried when it runs over lines, or when a
  // backslash continues it; a one-line string ends with its line.
  uint32_t openString(const OpenString& os) const {
    const Lines lines = sp.strings[os.rule].lines;
    if (lines == Lines::Multi || (lines == Lines::Continued && continued)) return pack(kString, os.encode());
    return kNormal;
  }

  // After a string that stringBody left at index e: an operand when it closed, the start of an
  // expression when a substitution opened.
  void afterString() {
    prev = enteredSubst ? Prev::Start : Prev::Operand;
    enteredSubst = false;
  }

  // The index of the bracket closing the one just before i ("{" or "("), on this line, or npos.
  size_t matchClose(size_t i, char openCh) const {
    const char closeCh = openCh == '(' ? ')' : '}';
    int depth = 1;
    char quote = 0;
    for (; i < end; ++i) {
      const char c = s[i];
      if (quote) {
        if (c == '\\') ++i;
        else if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == openCh) {
        ++depth;
      } else if (c == closeCh && --depth == 0) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  // ---- the main loop ----

  // Lexes [i, end) starting in `mode`; returns the state at the end.
  uint32_t code(size_t i, uint32_t state) {
    switch (modeOf(state)) {
      case kBlockComment: {
        uint32_t depth = std::max(1u, dataOf(state));
        i = blockComment(i, depth);
        if (i == std::string_view::npos) return pack(kBlockComment, depth);
        break;
      }
      case kString: {
        const OpenString os = OpenString::decode(dataOf(state));
        if (os.rule >= sp.strings.size()) break;
        i = stringBody(i, os);
        if (i == std::string_view::npos) return openString(os);
        afterString();
        break;
      }
      case kInSubst: {
        subst = SubstStack::decode(dataOf(state));
        if (subst.rule >= sp.strings.size()) {
          subst = {};
          break;
        }
        const uint32_t inner = dataOf(state) >> 2 & 3u;
        if (inner == SubstStack::kComment) {
          uint32_t depth = 1;
          i = blockComment(i, depth);
          if (i == std::string_view::npos) return pack(kBlockComment, depth);
        } else if (inner == SubstStack::kTemplate) {
          const OpenString os{subst.rule};
          i = stringBody(i, os);
          if (i == std::string_view::npos) return pack(kString, os.encode());
          afterString();
        }
        break;
      }
      case kCppRaw: {
        i = cppRawBody(i, dataOf(state));
        if (i == std::string_view::npos) return state;
        prev = Prev::Operand;
        break;
      }
      case kInHeredoc:
        return heredocLine(state);
      case kInLuaLong: {
        const uint32_t d = dataOf(state);
        i = luaLongBody(i, d & 255u, (d >> 8 & 1) ? TokenKind::Comment : TokenKind::String);
        if (i == std::string_view::npos) return state;
        break;
      }
      case kInRubyDoc:
        o.add(i, end, TokenKind::Comment);
        if (startsAt(s, i, "=end")) return kNormal;
        return state;
      case kJsxTag:
        i = jsxAttributes(i);
        if (i == std::string_view::npos) return pack(kJsxTag, 0);
        break;
      default:
        break;
    }
    return normal(i);
  }

  uint32_t normal(size_t i) {
    if (sp.has(kRubyDoc) && i == 0 && startsAt(s, 0, "=begin")) {
      o.add(0, end, TokenKind::Comment);
      return pack(kInRubyDoc, 0);
    }
    if (sp.has(kPreprocessor)) {
      const size_t h = skipSpaces(s, i);
      if (h < end && s[h] == '#' && h == skipSpaces(s, 0)) {
        const size_t w = scanIdent(s, skipSpaces(s, h + 1));
        o.add(h, w, TokenKind::Special);
        const std::string_view word = s.substr(skipSpaces(s, h + 1), w - skipSpaces(s, h + 1));
        i = skipSpaces(s, w);
        if ((word == "include" || word == "import") && i < end && s[i] == '<') {
          const size_t close = s.find('>', i);
          const size_t e = close == std::string_view::npos ? end : close + 1;
          o.add(i, e, TokenKind::String);
          i = e;
        }
      }
    }
    while (i < end) {
      const char c = s[i];
      if (isSpace(c)) {
        ++i;
        continue;
      }
      if (!sp.stopAt.empty() && startsAt(s, i, sp.stopAt)) {
        stop = i;
        return kNormal;
      }
      // Comments.
      if (const size_t lc = lineComment(i); lc != std::string_view::npos) {
        size_t e = end;
        if (!sp.stopAt.empty()) {  // PHP: "?>" ends a line comment too
          const size_t st = s.find(sp.stopAt, i);
          if (st != std::string_view::npos && st < e) {
            o.add(i, st, TokenKind::Comment);
            stop = st;
            return kNormal;
          }
        }
        o.add(i, e, TokenKind::Comment);
        return finish(kNormal);
      }
      if (sp.has(kLuaLong) && startsAt(s, i, "--[")) {
        const int level = longBracketLevel(i + 2);
        if (level >= 0) {
          const size_t bodyFrom = i + 2 + static_cast<size_t>(level) + 2;
          o.add(i, bodyFrom, TokenKind::Comment);
          const size_t e = luaLongBody(bodyFrom, static_cast<uint32_t>(level), TokenKind::Comment);
          if (e == std::string_view::npos) return finish(pack(kInLuaLong, static_cast<uint32_t>(level) | 1u << 8));
          i = e;
          continue;
        }
      }
      if (!sp.blockOpen.empty() && startsAt(s, i, sp.blockOpen)) {
        uint32_t depth = 1;
        o.add(i, i + sp.blockOpen.size(), TokenKind::Comment);
        const size_t e = blockComment(i + sp.blockOpen.size(), depth);
        if (e == std::string_view::npos) return finish(pack(kBlockComment, depth));
        i = e;
        continue;
      }
      // Strings, raw strings and heredocs.
      if (size_t e = 0; special(i, e)) {
        if (stopped_) return lastState_;
        i = e;
        continue;
      }
      if (const int rule = stringAt(i); rule >= 0) {
        const StringRule& r = sp.strings[static_cast<size_t>(rule)];
        OpenString os;
        os.rule = static_cast<uint32_t>(rule);
        // Shell single quotes (no escapes) and the like: a rule with Escapes::None is raw already.
        o.add(i, i + r.open.size(), r.kind);
        const size_t e = stringBody(i + r.open.size(), os);
        if (e == std::string_view::npos) return finish(openString(os));
        afterString();
        i = e;
        continue;
      }
      // Numbers.
      if (isDigit(c) || (c == '.' && i + 1 < end && isDigit(s[i + 1]) && prev != Prev::Operand)) {
        const size_t e = std::min(end, scanNumber(s, i, sp.numbers));
        o.add(i, e, TokenKind::Number);
        prev = Prev::Operand;
        i = e;
        continue;
      }
      // Names.
      if (isIdentStart(c)) {
        i = word(i);
        if (stopped_) return lastState_;
        continue;
      }
      if (sigil(i)) continue;
      // Regular expressions and JSX where an operand may start.
      if (c == '/' && sp.has(kRegexLiteral) && prev != Prev::Operand && i + 1 < end && s[i + 1] != '/' &&
          s[i + 1] != '*') {
        if (const size_t e = regexEnd(i + 1); e != std::string_view::npos) {
          o.add(i, e, TokenKind::Regex);
          prev = Prev::Operand;
          i = e;
          continue;
        }
      }
      if (c == '<' && sp.has(kJsx) && prev != Prev::Operand && i + 1 < end &&
          (isIdentStart(s[i + 1]) || s[i + 1] == '>' || s[i + 1] == '/') && !typeParameters(i)) {
        const size_t e = jsxTag(i);
        if (e == std::string_view::npos) return finish(pack(kJsxTag, 0));
        prev = Prev::Operand;
        i = e;
        continue;
      }
      if (subst.count > 0 && (c == '{' || c == '}')) {
        uint32_t& braces = subst.braces[subst.count - 1];
        if (c == '}' && braces == 0) {  // the substitution's close: the template goes on
          o.add(i, i + 1, TokenKind::Delimiter);
          --subst.count;
          const OpenString os{subst.rule};
          const size_t e = stringBody(i + 1, os);
          if (e == std::string_view::npos) return finish(pack(kString, os.encode()));
          afterString();
          i = e;
          continue;
        }
        if (c == '{') braces = std::min(braces + 1, SubstStack::kMaxBraces);
        else --braces;
      }
      if (kPunct.find(c) != std::string_view::npos) {
        o.add(i, i + 1, TokenKind::Punctuation);
        prev = (c == ')' || c == ']' || c == '}') ? Prev::Operand : Prev::Other;
        ++i;
        continue;
      }
      if (kOperators.find(c) != std::string_view::npos || c == '#' || c == '$' || c == '`') {
        size_t e = i + 1;
        // A "/" after an operator starts an operand (a regular expression) where the language has them.
        while (e < end && kOperators.find(s[e]) != std::string_view::npos && !startsAt(s, e, "//") &&
               !(sp.blockOpen.size() && startsAt(s, e, sp.blockOpen)) && !(s[e] == '/' && sp.has(kRegexLiteral)))
          ++e;
        // The heredoc openers must not be swallowed by the operator run.
        if (sp.has(kHeredoc) || sp.has(kPhpHeredoc)) {
          const size_t lt = s.find("<<", i);
          if (lt != std::string_view::npos && lt > i && lt < e) e = lt;
        }
        o.add(i, e, TokenKind::Operator);
        // A postfix "++" or "--" leaves an operand behind: "i++ / 2" divides.
        const bool postfix = prev == Prev::Operand && e == i + 2 && (startsAt(s, i, "++") || startsAt(s, i, "--"));
        prev = postfix ? Prev::Operand : Prev::Other;
        i = e;
        continue;
      }
      ++i;  // anything else stays plain
    }
    return finish(kNormal);
  }

  uint32_t finish(uint32_t state) {
    if (heredocPending && state == kNormal) return pendingHeredoc;
    return state;
  }

  size_t lineComment(size_t i) const {
    for (std::string_view lc : sp.lineComments) {
      if (!startsAt(s, i, lc)) continue;
      if (sp.has(kLuaLong) && lc == "--" && startsAt(s, i, "--[") && longBracketLevel(i + 2) >= 0) continue;
      if (lc == "#" && sp.has(kHashCommentAtWord) && i > 0 && !isSpace(s[i - 1]) && s[i - 1] != ';' &&
          s[i - 1] != '(' && s[i - 1] != '|' && s[i - 1] != '&')
        continue;
      if (lc == "#" && sp.has(kPreprocessor)) continue;
      return i;
    }
    return std::string_view::npos;
  }

  int stringAt(size_t i) const {
    for (size_t k = 0; k < sp.strings.size() && k < 16; ++k)
      if (startsAt(s, i, sp.strings[k].open)) return static_cast<int>(k);
    return -1;
  }

  // ---- names and sigils ----

  size_t word(size_t i) {
    const size_t e = std::min(end, scanIdent(s, i, sp.identExtra));
    const std::string_view w = s.substr(i, e - i);
    // A string prefix (r"", f"", u8"", b"") belongs to the string.
    if (e < end && (s[e] == '"' || s[e] == '\'')) {
      size_t se = 0;
      if (prefixedString(i, w, e, se)) {
        if (se != std::string_view::npos) prev = Prev::Operand;
        return se == std::string_view::npos ? end : se;
      }
    }
    const size_t after = skipSpaces(s, e);
    const char next = after < end ? s[after] : 0;
    const bool member = memberAt(i);
    TokenKind kind = TokenKind::Text;
    if (sp.has(kRustStrings) && e < end && s[e] == '!' && (next == '!') &&
        (e + 1 < end && (s[e + 1] == '(' || s[e + 1] == '[' || s[e + 1] == '{' || s[e + 1] == ' '))) {
      o.add(i, e + 1, TokenKind::Function);  // a macro call: name!
      prev = Prev::Operand;
      return e + 1;
    }
    if (member) {
      kind = next == '(' ? TokenKind::Function : TokenKind::Property;
    } else if (sp.keywords.contains(w)) {
      kind = TokenKind::Keyword;
    } else if (sp.constants.contains(w)) {
      kind = TokenKind::Constant;
    } else if (sp.types.contains(w)) {
      kind = TokenKind::Type;
    } else if (!lastWord.empty() && sp.typeIntroducers.contains(lastWord)) {
      kind = TokenKind::Type;
    } else if (sp.builtins.contains(w) || next == '(') {
      kind = TokenKind::Function;
    } else if (sp.has(kColonProperty) && e < end && s[e] == ':' && !startsAt(s, e, "::") && !startsAt(s, e, ":=")) {
      kind = TokenKind::Property;
    } else if (sp.has(kCapitalTypes) && isUpper(w[0])) {
      kind = TokenKind::Type;
    }
    o.add(i, e, kind);
    prev = kind == TokenKind::Keyword && !sp.constants.contains(w) && w != "this" && w != "self" && w != "super"
               ? Prev::Other
               : Prev::Operand;
    lastWord = kind == TokenKind::Keyword ? w : std::string_view{};
    return e;
  }

  // Only a single "." directly before a name makes it a member: not "...", "args ... T" or "a .. b",
  // and not the dots of a relative import ("from . import x", "from .import x").
  bool memberAt(size_t i) const {
    if (i == 0 || s[i - 1] != '.' || (i >= 2 && s[i - 2] == '.')) return false;
    size_t we = i - 1;  // the word before the dot: "from" makes it a relative import's dot
    while (we > 0 && isSpace(s[we - 1])) --we;
    size_t ws = we;
    while (ws > 0 && isIdentChar(s[ws - 1])) --ws;
    const bool fromKeyword = s.substr(ws, we - ws) == "from" && sp.keywords.contains("from") && !(ws > 0 && s[ws - 1] == '.');
    return !fromKeyword;
  }

  // In a language with JSX, "<T," "<T =" and "<T extends X" where an operand starts open the type
  // parameters of a generic arrow function, not a tag; "<T extends>", "<T extends=...>" and
  // "<T extends/>" stay tags ("<T>" alone is a tag there, as the TypeScript compiler reads it).
  bool typeParameters(size_t i) const {
    size_t j = skipSpaces(s, i + 1);
    size_t we = scanIdent(s, j, sp.identExtra);
    if (we > j && s.substr(j, we - j) == "const") {
      j = skipSpaces(s, we);
      we = scanIdent(s, j, sp.identExtra);
    }
    if (we == j || we >= end) return false;
    const size_t k = skipSpaces(s, we);
    if (k < end && (s[k] == ',' || s[k] == '=')) return true;
    const size_t ke = scanIdent(s, k);
    if (s.substr(k, ke - k) != "extends") return false;
    const size_t m = skipSpaces(s, ke);
    return m >= end || (s[m] != '=' && s[m] != '>' && s[m] != '/');
  }

  bool sigil(size_t& i) {
    const char c = s[i];
    if (sp.has(kShellVars) && c == '$' && i + 1 < end) {
      const char n = s[i + 1];
      if (n == '{') {
        const size_t close = s.find('}', i + 2);
        const size_t e = close == std::string_view::npos || close >= end ? end : close + 1;
        o.add(i, e, TokenKind::Identifier);
        i = e;
        prev = Prev::Operand;
        return true;
      }
      if (n == '(') {
        o.add(i, i + 2, TokenKind::Delimiter);
        i += 2;
        prev = Prev::Other;
        return true;
      }
      if (isDigit(n) || std::string_view("@?#$!*-_").find(n) != std::string_view::npos) {
        o.add(i, i + 2, TokenKind::Identifier);
        i += 2;
        prev = Prev::Operand;
        return true;
      }
    }
    if (sp.has(kAnnotations) && c == '@' && i + 1 < end && isIdentStart(s[i + 1])) {
      size_t e = scanIdent(s, i + 1);
      while (e + 1 < end && s[e] == '.' && isIdentStart(s[e + 1])) e = scanIdent(s, e + 1);
      o.add(i, e, TokenKind::Function);
      i = e;
      prev = Prev::Other;
      return true;
    }
    if (sp.has(kSymbols) && c == ':' && i + 1 < end && isIdentStart(s[i + 1]) && prevNonSpace(s, i) != ':' &&
        !(i > 0 && isIdentChar(s[i - 1]))) {
      const size_t e = scanIdent(s, i + 1, "?!");
      o.add(i, e, TokenKind::Constant);
      i = e;
      prev = Prev::Operand;
      return true;
    }
    if (sp.has(kDashParams) && c == '-' && i + 1 < end && isAlpha(s[i + 1]) && (i == 0 || isSpace(s[i - 1]))) {
      const size_t e = scanIdent(s, i + 1);
      o.add(i, e, TokenKind::Operator);
      i = e;
      prev = Prev::Other;
      return true;
    }
    if (!sp.sigils.empty() && sp.sigils.find(c) != std::string_view::npos && i + 1 < end) {
      size_t j = i + 1;
      while (j < end && sp.sigils.find(s[j]) != std::string_view::npos) ++j;  // @@class_var, $$name
      if (j < end && isIdentStart(s[j])) {
        size_t e = scanIdent(s, j);
        if (sp.has(kDashParams) && e < end && s[e] == ':' && e + 1 < end && isIdentStart(s[e + 1]))
          e = scanIdent(s, e + 1);  // $env:PATH
        o.add(i, e, TokenKind::Identifier);
        i = e;
        prev = Prev::Operand;
        return true;
      }
    }
    return false;
  }

  // ---- strings with prefixes, raw strings, heredocs ----

  uint32_t lastState_ = kNormal;

  // A prefix word w ([i, e)) directly before a quote. Sets se to the index after the string, or npos
  // when it stays open to the line's end (openAtEnd records the state then).
  bool prefixedString(size_t i, std::string_view w, size_t e, size_t& se) {
    const char q = s[e];
    OpenString os;
    if (sp.has(kPythonStrings) && w.size() <= 2 &&
        w.find_first_not_of("rRbBuUfF") == std::string_view::npos) {
      os.raw = w.find_first_of("rR") != std::string_view::npos;
      os.interp = w.find_first_of("fF") != std::string_view::npos;
    } else if (sp.has(kCppStrings) && (w == "u8" || w == "u" || w == "U" || w == "L") && q == '"') {
    } else if (sp.has(kCppStrings) && (w == "R" || w == "u8R" || w == "uR" || w == "UR" || w == "LR") && q == '"') {
      const size_t paren = s.find('(', e + 1);
      if (paren == std::string_view::npos || paren - e - 1 > 16) return false;
      const std::string_view delim = s.substr(e + 1, paren - e - 1);
      const uint32_t h = delimiterHash(delim);
      o.add(i, paren + 1, TokenKind::String);
      se = cppRawBody(paren + 1, h);
      if (se == std::string_view::npos) openAtEnd(pack(kCppRaw, h));
      return true;
    } else if (sp.has(kRustStrings) && (w == "b" || w == "r" || w == "br") && q == '"') {
      os.raw = w != "b";
    } else {
      return false;
    }
    const int rule = stringAt(e);
    if (rule < 0) return false;
    os.rule = static_cast<uint32_t>(rule);
    const StringRule& r = sp.strings[os.rule];
    o.add(i, e + r.open.size(), r.kind);
    se = stringBody(e + r.open.size(), os);
    if (se == std::string_view::npos) openAtEnd(openString(os));
    return true;
  }

  // A construct opened on this line runs to its end: lexing stops with this state.
  void openAtEnd(uint32_t state) {
    lastState_ = finish(state);
    stopped_ = true;
  }
  bool stopped_ = false;

  // Forms that start with a sigil or hashes rather than a prefix word.
  bool special(size_t i, size_t& e) {
    const char c = s[i];
    auto openWith = [&](size_t openEnd, OpenString os) {
      o.add(i, openEnd, sp.strings[os.rule].kind);
      e = stringBody(openEnd, os);
      prev = Prev::Operand;
      if (e == std::string_view::npos) openAtEnd(pack(kString, os.encode()));
      return true;
    };
    if (sp.has(kRustStrings) && c == '\'' && i + 2 < end && isIdentStart(s[i + 1])) {
      // 'a is a lifetime unless it closes as a character literal 'a'.
      const size_t le = scanIdent(s, i + 1);
      if (le >= end || s[le] != '\'') {
        o.add(i, le, TokenKind::Identifier);
        e = le;
        return true;
      }
    }
    if (sp.has(kRustStrings) && (c == 'r' || c == 'b')) {
      size_t j = i + (startsAt(s, i, "br") ? 2 : 1);
      if (c == 'r' || startsAt(s, i, "br")) {
        size_t hashes = 0;
        while (j < end && s[j] == '#') ++j, ++hashes;
        if (hashes > 0 && j < end && s[j] == '"') {
          const int rule = stringAt(j);
          if (rule >= 0) {
            OpenString os{static_cast<uint32_t>(rule), true, false, false, static_cast<uint32_t>(std::min<size_t>(hashes, 255))};
            return openWith(j + 1, os);
          }
        }
      }
    }
    if (sp.has(kSwiftStrings) && c == '#' && i + 1 < end && (s[i + 1] == '#' || s[i + 1] == '"')) {
      size_t j = i, hashes = 0;
      while (j < end && s[j] == '#') ++j, ++hashes;
      const int rule = stringAt(j);
      if (rule >= 0) {
        OpenString os{static_cast<uint32_t>(rule), true, false, false, static_cast<uint32_t>(std::min<size_t>(hashes, 255))};
        return openWith(j + sp.strings[static_cast<size_t>(rule)].open.size(), os);
      }
    }
    if (sp.has(kCSharpStrings) && (c == '@' || c == '$')) {
      size_t j = i;
      OpenString os;
      while (j < end && (s[j] == '@' || s[j] == '$') && j < i + 3) {
        if (s[j] == '@') os.verbatim = true;
        if (s[j] == '$') os.interp = true;
        ++j;
      }
      if (j < end && s[j] == '"') {
        // Raw triple-quoted strings first when the language table lists them.
        const int rule = stringAt(j);
        if (rule >= 0) {
          os.rule = static_cast<uint32_t>(rule);
          return openWith(j + sp.strings[os.rule].open.size(), os);
        }
      }
    }
    if (sp.has(kLuaLong) && c == '[') {
      const int level = longBracketLevel(i);
      if (level >= 0) {
        const size_t bodyFrom = i + static_cast<size_t>(level) + 2;
        o.add(i, bodyFrom, TokenKind::String);
        e = luaLongBody(bodyFrom, static_cast<uint32_t>(level), TokenKind::String);
        prev = Prev::Operand;
        if (e == std::string_view::npos) openAtEnd(pack(kInLuaLong, static_cast<uint32_t>(level)));
        return true;
      }
    }
    if ((sp.has(kHeredoc) || sp.has(kPhpHeredoc)) && c == '<' && startsAt(s, i, "<<")) return heredocOpen(i, e);
    return false;
  }

  bool heredocOpen(size_t i, size_t& e) {
    size_t j = i + 2;
    bool php = false;
    if (sp.has(kPhpHeredoc)) {
      if (!startsAt(s, i, "<<<")) return false;
      j = i + 3;
      php = true;
    } else if (startsAt(s, i, "<<<")) {
      return false;  // a shell here-string
    }
    bool indented = php;
    if (!php && j < end && (s[j] == '-' || s[j] == '~')) {
      indented = true;
      ++j;
    }
    j = skipSpaces(s, j);
    bool raw = false;
    char quote = 0;
    if (j < end && (s[j] == '\'' || s[j] == '"')) {
      quote = s[j];
      raw = quote == '\'';
      ++j;
    }
    if (j >= end || !isIdentStart(s[j])) return false;
    const size_t we = scanIdent(s, j);
    // Ruby's << is also an operator: only an upper-case or quoted name opens a heredoc there.
    if (!php && sp.has(kSymbols) && !quote && !isUpper(s[j])) return false;
    size_t close = we;
    if (quote) {
      if (close >= end || s[close] != quote) return false;
      ++close;
    }
    o.add(i, close, TokenKind::Delimiter);
    pendingHeredoc = pack(kInHeredoc, delimiterHash(s.substr(j, we - j)) | (indented ? 1u << 24 : 0) | (raw ? 1u << 25 : 0));
    heredocPending = true;
    prev = Prev::Operand;
    e = close;
    return true;
  }

  uint32_t heredocLine(uint32_t state) {
    const uint32_t d = dataOf(state);
    const bool indented = (d >> 24 & 1) != 0;
    const bool raw = (d >> 25 & 1) != 0;
    const size_t w = indented ? skipSpaces(s, 0) : 0;
    const size_t we = scanIdent(s, w);
    if (we > w && delimiterHash(s.substr(w, we - w)) == (d & 0xFFFFFFu)) {
      const size_t rest = skipSpaces(s, we);
      if (rest >= end || s[rest] == ';' || s[rest] == ',' || s[rest] == ')') {
        o.add(w, we, TokenKind::Delimiter);
        prev = Prev::Operand;
        return normal(we);
      }
    }
    size_t from = 0;
    if (!raw && !sp.sigils.empty()) {
      for (size_t k = 0; k < end; ++k) {
        if (sp.sigils.find(s[k]) != std::string_view::npos && k + 1 < end && (isIdentStart(s[k + 1]) || s[k + 1] == '{')) {
          o.add(from, k, TokenKind::String);
          size_t e = s[k + 1] == '{' ? s.find('}', k) : scanIdent(s, k + 1);
          e = e == std::string_view::npos ? end : (s[k + 1] == '{' ? e + 1 : e);
          o.add(k, e, TokenKind::Identifier);
          from = e;
          k = e - 1;
        }
      }
    }
    o.add(from, end, TokenKind::String);
    return state;
  }

  size_t cppRawBody(size_t i, uint32_t hash) {
    const size_t from = i;
    for (; i < end; ++i) {
      if (s[i] != ')') continue;
      const size_t q = s.find('"', i + 1);
      if (q == std::string_view::npos || q - i - 1 > 16) continue;
      if (delimiterHash(s.substr(i + 1, q - i - 1)) == hash) {
        o.add(from, q + 1, TokenKind::String);
        return q + 1;
      }
    }
    o.add(from, end, TokenKind::String);
    return std::string_view::npos;
  }

  // "[" "="* "[" at i: the number of "=", or -1.
  int longBracketLevel(size_t i) const {
    if (i >= end || s[i] != '[') return -1;
    size_t j = i + 1;
    while (j < end && s[j] == '=') ++j;
    if (j < end && s[j] == '[') return static_cast<int>(j - i - 1);
    return -1;
  }

  size_t luaLongBody(size_t i, uint32_t level, TokenKind kind) {
    std::string close = "]";
    close.append(level, '=');
    close += ']';
    const size_t at = s.find(close, i);
    if (at == std::string_view::npos || at >= end) {
      o.add(i, end, kind);
      return std::string_view::npos;
    }
    o.add(i, at + close.size(), kind);
    return at + close.size();
  }

  size_t regexEnd(size_t i) const {
    bool inClass = false;
    for (; i < end; ++i) {
      const char c = s[i];
      if (c == '\\') {
        ++i;
      } else if (c == '[') {
        inClass = true;
      } else if (c == ']') {
        inClass = false;
      } else if (c == '/' && !inClass) {
        ++i;
        while (i < end && isAlpha(s[i])) ++i;  // flags
        return i;
      }
    }
    return std::string_view::npos;
  }

  // ---- JSX ----

  // An element starting at "<": its tag and, after an opening tag, its children on this line up to the
  // matching closing tag. Returns the index after what was read, or npos when the tag goes on.
  size_t jsxTag(size_t i) {
    const bool closing = startsAt(s, i, "</");
    size_t j = i + (closing ? 2 : 1);
    o.add(i, j, TokenKind::Delimiter);
    const size_t ne = scanIdent(s, j, ".-:");
    o.add(j, ne, ne > j && isUpper(s[j]) ? TokenKind::Type : TokenKind::Tag);
    const size_t e = jsxAttributes(ne);
    if (e == std::string_view::npos || closing || s[e - 1] != '>' || (e >= 2 && s[e - 2] == '/')) return e;
    return jsxChildren(e);
  }

  // Children text stays plain; nested elements and {expressions} are lexed; ends after the closing tag.
  size_t jsxChildren(size_t i) {
    while (i < end) {
      if (startsAt(s, i, "</")) return jsxTag(i);
      if (s[i] == '<' && i + 1 < end && (isIdentStart(s[i + 1]) || s[i + 1] == '>')) {
        i = jsxTag(i);
        if (i == std::string_view::npos) return i;
      } else if (s[i] == '{') {
        const size_t close = matchClose(i + 1, '{');
        if (close == std::string_view::npos) return i;
        o.add(i, i + 1, TokenKind::Delimiter);
        Run inner(lx, s, o, close);
        inner.code(i + 1, kNormal);
        o.add(close, close + 1, TokenKind::Delimiter);
        i = close + 1;
      } else {
        ++i;
      }
    }
    return end;
  }

  size_t jsxAttributes(size_t i) {
    while (i < end) {
      const char c = s[i];
      if (isSpace(c)) {
        ++i;
      } else if (c == '>' || startsAt(s, i, "/>")) {
        const size_t e = i + (c == '>' ? 1 : 2);
        o.add(i, e, TokenKind::Delimiter);
        return e;
      } else if (c == '"' || c == '\'') {
        const size_t close = s.find(c, i + 1);
        const size_t e = close == std::string_view::npos || close >= end ? end : close + 1;
        o.add(i, e, TokenKind::String);
        i = e;
      } else if (c == '{') {
        const size_t close = matchClose(i + 1, '{');
        if (close == std::string_view::npos) {
          o.add(i, i + 1, TokenKind::Delimiter);
          ++i;
          continue;
        }
        o.add(i, i + 1, TokenKind::Delimiter);
        Run inner(lx, s, o, close);
        inner.code(i + 1, kNormal);
        o.add(close, close + 1, TokenKind::Delimiter);
        i = close + 1;
      } else if (isIdentStart(c)) {
        const size_t e = scanIdent(s, i, "-:");
        o.add(i, e, TokenKind::Attribute);
        i = e;
      } else {
        if (c == '=') o.add(i, i + 1, TokenKind::Operator);
        ++i;
      }
    }
    return std::string_view::npos;
  }
};

uint32_t CodeLexer::lexRange(std::string_view line, size_t from, uint32_t code, TokenOut& out, size_t* stop) const {
  Run run(*this, line, out, line.size());
  uint32_t state = run.code(from, code);
  if (run.stopped_) state = run.lastState_;
  if (stop) *stop = run.stop;
  if (run.subst.count == 0) return state;
  // Inside template substitutions: what is open in the innermost one goes with them; anything else
  // open there (a JSX tag, a continued string) ends with the line.
  SubstStack::Inner inner = SubstStack::kCode;
  if (modeOf(state) == kBlockComment) inner = SubstStack::kComment;
  if (modeOf(state) == kString && OpenString::decode(dataOf(state)).rule == run.subst.rule) inner = SubstStack::kTemplate;
  return pack(kInSubst, run.subst.encode(inner));
}

LexState CodeLexer::lexLine(std::string_view line, LexState state, std::vector<Token>& out) const {
  TokenOut o(out);
  state.code = lexRange(line, 0, state.code, o, nullptr);
  return state;
}

}  // namespace syntax

// The ".gitignore" matcher (see ignore_rules.h). Both glob levels (characters within a segment, and
// segments with "**") use the greedy wildcard walk that remembers only the last star: a later star
// can always absorb what an earlier one would have, so one resume point is enough and the work is
// bounded by pattern length times text length.
#include "util/ignore_rules.h"

#include <fstream>
#include <sstream>

#include "util/utf8.h"

namespace util {
namespace {

struct Token {
  enum class Kind { Literal, Any, Star, Class } kind = Kind::Literal;
  char32_t ch = 0;  // Literal
  bool negate = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;  // Class
  bool matches(char32_t c) const {
    switch (kind) {
      case Kind::Literal: return c == ch;
      case Kind::Any: return c != U'/';
      case Kind::Star: return true;
      case Kind::Class: {
        bool in = false;
        for (const auto& [lo, hi] : ranges) in = in || (c >= lo && c <= hi);
        return (in != negate) && c != U'/';
      }
    }
    return false;
  }
};

Token make(Token::Kind kind, char32_t ch = 0) {
  Token t;
  t.kind = kind;
  t.ch = ch;
  return t;
}

std::u32string codePoints(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    out.push_back(d.cp);
    i += d.len ? d.len : 1;
  }
  return out;
}

// The pattern's tokens; absent when it is malformed (a dangling "\" or an unclosed class).
std::optional<std::vector<Token>> tokenize(std::string_view pattern) {
  const std::u32string p = codePoints(pattern);
  std::vector<Token> out;
  for (size_t i = 0; i < p.size(); ++i) {
    const char32_t c = p[i];
    if (c == U'*') {
      if (out.empty() || out.back().kind != Token::Kind::Star) out.push_back(make(Token::Kind::Star));
    } else if (c == U'?') {
      out.push_back(make(Token::Kind::Any));
    } else if (c == U'\\') {
      if (++i >= p.size()) return std::nullopt;
      out.push_back(make(Token::Kind::Literal, p[i]));
    } else if (c == U'[') {
      Token t = make(Token::Kind::Class);
      size_t j = i + 1;
      if (j < p.size() && (p[j] == U'^' || p[j] == U'!')) {
        t.negate = true;
        ++j;
      }
      bool closed = false;
      for (bool first = true; j < p.size(); first = false) {
        if (p[j] == U']' && !first) {
          closed = true;
          break;
        }
        char32_t lo = p[j];
        if (lo == U'\\') {
          if (++j >= p.size()) return std::nullopt;
          lo = p[j];
        }
        ++j;
        char32_t hi = lo;
        if (j + 1 < p.size() && p[j] == U'-' && p[j + 1] != U']') {
          hi = p[j + 1];
          if (hi == U'\\') {
            if (j + 2 >= p.size()) return std::nullopt;
            hi = p[j + 2];
            ++j;
          }
          j += 2;
        }
        if (hi < lo) return std::nullopt;
        t.ranges.emplace_back(lo, hi);
      }
      if (!closed) return std::nullopt;
      out.push_back(std::move(t));
      i = j;
    } else {
      out.push_back(make(Token::Kind::Literal, c));
    }
  }
  return out;
}

// The greedy wildcard walk over any sequence: `isStar(p)` marks a pattern element that matches any
// run, `one(p, t)` whether a non-star element matches one text element, `crossable(t)` whether a
// star may take that text element.
template <class IsStar, class One, class Crossable>
bool wildcard(size_t np, size_t nt, IsStar isStar, One one, Crossable crossable) {
  size_t p = 0, t = 0;
  size_t starP = SIZE_MAX, starT = 0;
  while (t < nt) {
    if (p < np && isStar(p)) {
      starP = p++;
      starT = t;
    } else if (p < np && one(p, t)) {
      ++p;
      ++t;
    } else if (starP != SIZE_MAX) {
      if (!crossable(starT)) return false;  // no star may run over it, so no earlier one either
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < np && isStar(p)) ++p;
  return p == np;
}

std::vector<std::string> splitSlash(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == '/') {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// The common case without classes or escapes, pattern and text both ASCII: the same walk over the
// bytes, with no tokens or code points allocated (the index asks this for every rule and segment).
std::optional<bool> asciiGlobMatch(std::string_view pattern, std::string_view text) {
  for (char c : pattern)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '[' || c == '\\') return std::nullopt;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  return wildcard(
      pattern.size(), text.size(), [&](size_t p) { return pattern[p] == '*'; },
      [&](size_t p, size_t t) { return pattern[p] == '?' ? text[t] != '/' : pattern[p] == text[t]; },
      [&](size_t t) { return text[t] != '/'; });
}

}  // namespace

bool globMatch(std::string_view pattern, std::string_view text) {
  if (auto fast = asciiGlobMatch(pattern, text)) return *fast;
  const auto tokens = tokenize(pattern);
  if (!tokens) return false;
  const std::u32string s = codePoints(text);
  const std::vector<Token>& tk = *tokens;
  return wildcard(
      tk.size(), s.size(), [&](size_t p) { return tk[p].kind == Token::Kind::Star; },
      [&](size_t p, size_t t) { return tk[p].matches(s[t]); }, [&](size_t t) { return s[t] != U'/'; });
}

bool matchSegs(const std::vector<std::string>& pattern, const std::vector<std::string>& path) {
  return wildcard(
      pattern.size(), path.size(), [&](size_t p) { return pattern[p] == "**"; },
      [&](size_t p, size_t t) { return globMatch(pattern[p], path[t]); }, [](size_t) { return true; });
}

std::optional<IgnoreRules> parseIgnoreRules(std::string_view text) {
  IgnoreRules rules;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    IgnoreRule r;
    if (line.front() == '!') {
      r.negate = true;
      line.remove_prefix(1);
    }
    if (line.starts_with("\\#") || line.starts_with("\\!")) line.remove_prefix(1);
    if (line.ends_with('/')) r.dirOnly = true;
    while (line.ends_with('/')) line.remove_suffix(1);
    if (line.starts_with('/')) {
      r.hasPath = true;
      line.remove_prefix(1);
    } else {
      r.hasPath = line.find('/') != std::string_view::npos;
    }
    if (line.empty()) continue;
    r.segs = splitSlash(line);
    rules.push_back(std::move(r));
  }
  if (rules.empty()) return std::nullopt;
  return rules;
}

std::optional<IgnoreRules> loadIgnoreRules(std::string_view root) {
  if (root.empty()) return std::nullopt;
  std::string path(root);
  if (!path.ends_with('/')) path += '/';
  std::ifstream in(path + ".gitignore", std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return parseIgnoreRules(ss.str());
}

bool ignored(const std::optional<IgnoreRules>& rules, std::string_view rel, EntryKind kind) {
  if (!rules || rel.empty() || rel == ".") return false;
  std::string p(rel);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.starts_with("./")) p.erase(0, 2);
  while (p.ends_with('/')) p.pop_back();
  if (p.empty()) return false;
  const std::vector<std::string> segs = splitSlash(p);
  bool result = false;
  for (const IgnoreRule& r : *rules) {
    if (r.dirOnly && kind != EntryKind::Dir) continue;
    bool hit = false;
    if (r.hasPath) {
      hit = matchSegs(r.segs, segs);
    } else {
      for (const std::string& s : segs) hit = hit || globMatch(r.segs.front(), s);
    }
    if (hit) result = !r.negate;
  }
  return result;
}

}  // namespace util

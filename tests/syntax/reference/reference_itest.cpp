// The code lexers against the languages' own tokenizers on small fixture files: Python's tokenize,
// Go's go/scanner and the TypeScript compiler's parser (.ts and .tsx) each list the strings, comments,
// numbers, regular expressions and keywords of a fixture, and the lexer must colour exactly those
// bytes so. python3, go and node come from the system; typescript from the build's servers folder.
// A missing tool fails its test and says how to install it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/process.h"
#include "syntax/support/lex_helpers.h"

namespace syntax {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One token as the reference reads it: 0-based lines, byte columns, end exclusive.
struct Span {
  size_t line = 0, col = 0, endLine = 0, endCol = 0;
  std::string cls;  // string, fstring, comment, number, regex, keyword
};

struct Reference {
  const char* name;
  const char* fixture;  // under tests/syntax/fixtures/reference
  const char* tool;     // the program that runs the helper
};

std::ostream& operator<<(std::ostream& os, const Reference& r) { return os << r.name; }

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<Span> parseSpans(const std::string& out) {
  std::vector<Span> spans;
  std::istringstream in(out);
  std::string tag;
  Span s;
  while (in >> tag >> s.line >> s.col >> s.endLine >> s.endCol >> s.cls) {
    if (tag != "T" || s.line == 0 || s.endLine < s.line) continue;
    --s.line;
    --s.endLine;
    spans.push_back(s);
  }
  return spans;
}

// The kinds our lexer gives the bytes [b, e) of a line; Text where no token covers a byte.
std::set<TokenKind> kindsOf(const testing::LexedText& lexed, size_t line, size_t b, size_t e) {
  std::set<TokenKind> kinds;
  size_t covered = 0;
  for (const Token& t : lexed.tokens[line]) {
    if (t.end <= b || t.begin >= e) continue;
    kinds.insert(t.kind);
    covered += std::min<size_t>(t.end, e) - std::max<size_t>(t.begin, b);
  }
  if (covered < e - b) kinds.insert(TokenKind::Text);
  return kinds;
}

std::set<TokenKind> allowedFor(const std::string& cls) {
  using K = TokenKind;
  if (cls == "string") return {K::String, K::Escape};
  if (cls == "comment") return {K::Comment};
  if (cls == "number") return {K::Number};
  if (cls == "regex") return {K::Regex};
  if (cls == "keyword") return {K::Keyword};
  return {};
}

std::string describe(const std::set<TokenKind>& kinds) {
  std::string s;
  for (TokenKind k : kinds) s += (s.empty() ? "" : "+") + testing::kindName(k);
  return s;
}

class ReferenceTokenizer : public ::testing::TestWithParam<Reference> {};

TEST_P(ReferenceTokenizer, LexerAgreesOnStringsCommentsNumbersAndKeywords) {
  const Reference& r = GetParam();
  const std::string tool = platform::findExecutable(r.tool);
  ASSERT_FALSE(tool.empty()) << r.tool << " is not on PATH; install it (make test runs tools/install-deps.sh)";
  const fs::path fixture = fs::path(SYNTAX_REFERENCE_FIXTURES) / r.fixture;
  const fs::path helpers = SYNTAX_REFERENCE_HELPERS;
  platform::ProcessOptions o;
  const std::string ext = fixture.extension().string();
  if (ext == ".py") {
    o.argv = {tool, (helpers / "tokens.py").string(), fixture.string()};
  } else if (ext == ".go") {
    o.argv = {tool, "run", (helpers / "tokens.go").string(), "-file", fixture.string()};
  } else {
    ASSERT_TRUE(fs::exists(fs::path(SYNTAX_TYPESCRIPT_MODULE) / "package.json"))
        << "typescript is not installed in " << SYNTAX_TYPESCRIPT_MODULE
        << "; run tools/install-servers.sh on that folder's parent (make test does)";
    o.argv = {tool, (helpers / "tokens.js").string(), SYNTAX_TYPESCRIPT_MODULE, fixture.string()};
  }
  o.in = platform::Stdio::Null;
  const auto run = platform::runCapture(o, 300s);
  ASSERT_TRUE(run.ok()) << run.error();
  ASSERT_TRUE(run->status.ok() && !run->timedOut) << r.tool << " failed: " << run->err;
  const std::vector<Span> spans = parseSpans(run->out);
  ASSERT_GT(spans.size(), 20u) << run->out << run->err;

  const Language& lang = languageForFile(fixture.filename().string());
  const auto lexed = testing::lexText(*lang.lexer, readFile(fixture));
  auto partOf = [&](const Span& s, size_t line) {
    const size_t b = line == s.line ? s.col : 0;
    const size_t e = line == s.endLine ? s.endCol : lexed.lines[line].size();
    return std::pair{b, std::min(e, lexed.lines[line].size())};
  };
  auto where = [&](size_t line) { return std::string(r.fixture) + ":" + std::to_string(line + 1) + ": " + lexed.lines[line]; };

  // Every byte the reference puts in a token of a class has that class's kinds here.
  for (const Span& s : spans) {
    ASSERT_LT(s.endLine, lexed.lines.size()) << where(s.line);
    for (size_t line = s.line; line <= s.endLine; ++line) {
      auto [b, e] = partOf(s, line);
      if (s.cls == "fstring") e = std::min(e, b + 1);  // replacement fields are code here
      if (e <= b) continue;
      const auto kinds = kindsOf(lexed, line, b, e);
      const auto allowed = allowedFor(s.cls == "fstring" ? "string" : s.cls);
      const bool ok = std::includes(allowed.begin(), allowed.end(), kinds.begin(), kinds.end());
      EXPECT_TRUE(ok) << where(line) << "\n  bytes " << b << "-" << e << " are " << s.cls << " to " << r.tool
                      << ", " << describe(kinds) << " here";
    }
  }
  // Every string, comment, number and regular expression here is one to the reference (keywords may
  // be more: the lexers also mark soft and contextual keywords).
  for (size_t line = 0; line < lexed.lines.size(); ++line) {
    for (const Token& t : lexed.tokens[line]) {
      const std::string cls = t.kind == TokenKind::String    ? "string"
                              : t.kind == TokenKind::Comment ? "comment"
                              : t.kind == TokenKind::Number  ? "number"
                              : t.kind == TokenKind::Regex   ? "regex"
                                                             : "";
      if (cls.empty()) continue;
      for (size_t x = t.begin; x < t.end; ++x) {
        const bool inside = std::any_of(spans.begin(), spans.end(), [&](const Span& s) {
          if (line < s.line || line > s.endLine) return false;
          const auto [b, e] = partOf(s, line);
          return x >= b && x < e && (s.cls == cls || s.cls == "fstring");
        });
        if (!inside) {
          ADD_FAILURE() << where(line) << "\n  byte " << x << " is " << testing::kindName(t.kind) << " here, not "
                        << cls << " to " << r.tool;
          break;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceTokenizer,
                         ::testing::Values(Reference{"Python", "sample.py", "python3"},
                                           Reference{"Go", "sample.go", "go"},
                                           Reference{"TypeScript", "sample.ts", "node"},
                                           Reference{"Tsx", "sample.tsx", "node"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace syntax

// Every lexer and the line-state cache: a text of any bytes, in the language the input picks, is
// edited at random lines (lines changed, added and removed); once settled, the cache's tokens of every
// line equal lexing the whole text afresh, and every line's tokens lie inside it in order.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "syntax/languages.h"
#include "syntax/line_cache.h"

namespace {

class VecLines : public syntax::LineProvider {
 public:
  std::vector<std::string> lines;
  int64_t lineCount() const override { return static_cast<int64_t>(lines.size()); }
  std::string_view line(int64_t i) const override { return lines[static_cast<size_t>(i)]; }
};

void checkAgainstFresh(const syntax::Lexer& lexer, syntax::LineStateCache& cache, const VecLines& text) {
  cache.settle(text);
  syntax::LexState state;
  std::vector<syntax::Token> fresh;
  for (int64_t l = 0; l < text.lineCount(); ++l) {
    fresh.clear();
    state = lexer.lexLine(text.line(l), state, fresh);
    uint32_t end = 0;
    for (const syntax::Token& t : fresh) {
      FUZZ_CHECK(t.begin >= end && t.begin < t.end && t.end <= text.line(l).size());
      end = t.end;
    }
    FUZZ_CHECK(cache.tokens(text, l) == fresh);
  }
}

}  // namespace

FUZZ_TARGET(lexers) {
  fuzz::Input in(input);
  const auto languages = syntax::allLanguages();
  const syntax::Lexer& lexer = *languages[in.byte() % languages.size()].lexer;
  const int edits = in.byte() % 16;
  std::vector<std::string> pieces;
  const std::string_view rest = in.rest();
  for (size_t at = 0; at <= rest.size();) {
    size_t nl = rest.find('\n', at);
    if (nl == std::string_view::npos) nl = rest.size();
    pieces.emplace_back(rest.substr(at, nl - at));
    at = nl + 1;
  }
  VecLines text;
  text.lines = pieces;
  syntax::LineStateCache cache(lexer, {.maxCatchUp = 8, .guessLookback = 4});
  int32_t version = 1;
  cache.reset(version);
  checkAgainstFresh(lexer, cache, text);

  // The edits reuse the input's own lines, so the fuzzer's openers and closers move around.
  fuzz::Input choices(rest);
  for (int k = 0; k < edits; ++k) {
    const int64_t first = choices.below(static_cast<uint32_t>(text.lines.size()));
    const std::string& piece = pieces[choices.below(static_cast<uint32_t>(pieces.size()))];
    const int64_t n = 1 + choices.below(5);
    switch (choices.below(3)) {
      case 0:
        text.lines[static_cast<size_t>(first)] = piece;
        cache.noteEdit(first, 1, 1, ++version);
        break;
      case 1:
        text.lines.insert(text.lines.begin() + first + 1, static_cast<size_t>(n), piece);
        cache.noteEdit(first, 1, 1 + n, ++version);
        break;
      default: {
        const int64_t m = std::min<int64_t>(n, text.lineCount() - first - 1);
        if (m <= 0) break;
        text.lines.erase(text.lines.begin() + first + 1, text.lines.begin() + first + 1 + m);
        cache.noteEdit(first, 1 + m, 1, ++version);
        break;
      }
    }
    // A look at a few lines between edits leaves checkpoints and suspect stretches behind.
    const int64_t look = choices.below(static_cast<uint32_t>(text.lines.size()));
    (void)cache.tokens(text, look);
  }
  checkAgainstFresh(lexer, cache, text);
}

/*
 * Compiles a find query into one RE2 object and runs it over a single string. compile maps the
 * query's switches onto RE2 options and a pattern; findNext runs an unanchored search from an
 * offset and skips matches that are empty or fail the whole-word test. findAll chains findNext
 * from each match's end up to a limit, and replacementFor re-runs the pattern on one match to
 * collect its groups for expandReplacement.
 */
#include "ui/editor/find.h"

#include <re2/re2.h>

#include "ui/editor/words.h"
#include "util/utf8.h"

namespace ui::editor {

Finder::~Finder() = default;

util::Result<std::shared_ptr<const Finder>> Finder::compile(const FindQuery& query) {
  if (query.text.empty()) return util::fail("empty query");
  RE2::Options opts;
  opts.set_case_sensitive(query.matchCase);
  opts.set_log_errors(false);
  // Caps the memory RE2 may use for this pattern at 64 MiB (64 << 20 bytes).
  opts.set_max_mem(64 << 20);
  // Text may hold invalid UTF-8; RE2 in UTF-8 mode simply never matches those bytes.
  std::string pattern;
  if (query.regex) {
    pattern = "(?m)" + query.text;
  } else {
    // In literal mode every character of the query, metacharacters included, matches itself.
    opts.set_literal(true);
    pattern = query.text;
  }
  auto re = std::make_unique<RE2>(pattern, opts);
  if (!re->ok()) return util::fail(re->error());
  // The constructor is private, so std::make_shared cannot reach it.
  std::shared_ptr<Finder> f(new Finder());
  f->query_ = query;
  f->re_ = std::move(re);
  return std::shared_ptr<const Finder>(std::move(f));
}

bool Finder::findNext(std::string_view text, size_t from, Match& out) const {
  re2::StringPiece whole(text.data(), text.size());
  re2::StringPiece m;
  size_t pos = from;
  while (pos <= text.size()) {
    // Searching [pos, end) of the whole text rather than a suffix lets ^ and $ see the bytes
    // before pos; only group 0 is captured.
    if (!re_->Match(whole, pos, text.size(), RE2::UNANCHORED, &m, 1)) return false;
    const size_t b = static_cast<size_t>(m.data() - text.data());
    const size_t e = b + m.size();
    const bool accept = e > b && (!query_.wholeWord || isWholeWord(text, b, e));
    if (accept) {
      out = {b, e};
      return true;
    }
    // Empty or not a whole word: look again one character further.
    pos = b < text.size() ? util::utf8::next(text, b) : text.size() + 1;
  }
  return false;
}

std::vector<Match> Finder::findAll(std::string_view text, size_t limit) const {
  std::vector<Match> out;
  Match m;
  size_t pos = 0;
  while (out.size() < limit && findNext(text, pos, m)) {
    out.push_back(m);
    // Accepted matches are never empty, so each search starts strictly later and matches never
    // overlap.
    pos = m.end;
  }
  return out;
}

std::string Finder::replacementFor(std::string_view text, const Match& m, std::string_view templ) const {
  if (!query_.regex) return std::string(templ);
  // One more than the capturing groups, for group 0.
  const int n = 1 + re_->NumberOfCapturingGroups();
  std::vector<re2::StringPiece> pieces(n);
  re2::StringPiece whole(text.data(), text.size());
  // Re-run anchored on the match so the groups are those of this match.
  if (!re_->Match(whole, m.begin, m.end, RE2::ANCHOR_BOTH, pieces.data(), n)) return std::string(templ);
  std::vector<std::string_view> groups;
  groups.reserve(n);
  // A group that took no part in the match has null data and expands to nothing.
  for (const auto& p : pieces) groups.emplace_back(p.data() ? std::string_view(p.data(), p.size()) : "");
  return expandReplacement(templ, groups);
}

std::string expandReplacement(std::string_view templ, const std::vector<std::string_view>& groups) {
  std::string out;
  out.reserve(templ.size());
  for (size_t i = 0; i < templ.size(); ++i) {
    const char c = templ[i];
    if ((c == '$' || c == '\\') && i + 1 < templ.size()) {
      const char d = templ[i + 1];
      if (d >= '0' && d <= '9') {
        const size_t g = static_cast<size_t>(d - '0');
        // Only one digit is read, so "$12" is group 1 followed by "2"; a group past the count
        // expands to nothing.
        if (g < groups.size()) out.append(groups[g]);
        ++i;
        continue;
      }
      if (d == c) {
        out += c;
        ++i;
        continue;
      }
      if (c == '\\' && (d == 'n' || d == 't')) {
        out += d == 'n' ? '\n' : '\t';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace ui::editor

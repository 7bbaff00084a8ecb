// Text search for the editor's find and replace bar: literal or RE2 patterns, case sensitive or not,
// whole words only, over one contiguous text. Regular expressions see "^" and "$" at line breaks.
// Replacement templates of regular expressions expand $0..$9 and \0..\9 (groups), $$, \\, \n and \t.
// Pure functions; any thread (the view runs them on the UI thread when the query or text changes).
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace re2 {
class RE2;
}

namespace ui::editor {

struct FindQuery {
  std::string text;
  bool matchCase = false;
  bool wholeWord = false;
  bool regex = false;
  bool operator==(const FindQuery&) const = default;
};

struct Match {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const Match&) const = default;
};

// A compiled query. Compile errors keep RE2's own words.
class Finder {
 public:
  static util::Result<std::shared_ptr<const Finder>> compile(const FindQuery& query);
  ~Finder();

  // All matches in text, in order, at most `limit`; empty matches of a pattern are skipped.
  std::vector<Match> findAll(std::string_view text, size_t limit) const;
  // The first match that begins at or after `from`.
  bool findNext(std::string_view text, size_t from, Match& out) const;
  // The replacement text for a match found in `text` (groups expanded for regular expressions).
  std::string replacementFor(std::string_view text, const Match& m, std::string_view templ) const;

  const FindQuery& query() const { return query_; }

 private:
  Finder() = default;
  FindQuery query_;
  std::unique_ptr<re2::RE2> re_;
};

// Expands a regular-expression replacement template with the given groups (group 0 is the match).
std::string expandReplacement(std::string_view templ, const std::vector<std::string_view>& groups);

}  // namespace ui::editor

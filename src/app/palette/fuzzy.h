// Quick open's fuzzy score of a relative path against a query: a greedy left-to-right match of the
// query's characters, with bonuses for runs and word starts and for the whole query in the file
// name, less a quarter of the path's length in bytes. Characters are code points (a query character
// never matches bytes of two different characters) compared after Unicode simple lower-casing; ASCII
// text takes a byte-wise fast path. Pure; any thread (quick open on the UI thread, benchmarks).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace app::palette {

// The score when `path` matches `query`; nothing when it does not. An empty query matches with 0.
std::optional<int> fuzzyScore(std::string_view path, std::string_view query);

// A query lower-cased once, for scoring many paths (quick open scores every indexed path per key).
class FuzzyQuery {
 public:
  explicit FuzzyQuery(std::string_view query);
  std::optional<int> score(std::string_view path) const;

 private:
  bool ascii_ = true;
  std::string bytes_;         // lower-cased, when the query is ASCII
  std::u32string codePoints_;  // lower-cased code points, always
};

// `s` with each code point lower-cased by Unicode simple case mapping (the list modes' filters).
std::string lowerText(std::string_view s);

}  // namespace app::palette

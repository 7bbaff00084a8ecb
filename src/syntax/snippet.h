// The snippet engine for the language-server snippet grammar: tab stops ($1, ${1}), placeholders with
// nested content (${1:default}), choices (${1|a,b|}), the final stop ($0), variables ($TM_FILENAME,
// ${NAME:default}) and backslash escapes. parseSnippet turns a text into a Snippet (or an error for
// malformed input); expandSnippet turns that into the text to insert and the ranges of each stop,
// mirrored stops (one index used several times) sharing the first placeholder's text. A stop inside
// its own placeholder (${1:a$1}) is text, and expansion has a budget, since each mirror expands its
// placeholder again and nesting multiplies the text. Pure functions on values; safe on any thread
// (the app parses on its completion worker).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace syntax {

struct SnippetNode {
  enum class Kind : uint8_t { Text, TabStop, Placeholder, Choice, Variable };
  Kind kind = Kind::Text;
  std::string text;                   // Text: the literal; Variable: its name
  int index = 0;                      // TabStop, Placeholder, Choice
  std::string source;                 // TabStop, Placeholder, Choice: the text as written
  std::vector<SnippetNode> children;  // Placeholder: its content; Variable: its default
  std::vector<std::string> choices;   // Choice
  bool hasDefault = false;            // Variable: ${NAME:default} was written
};

struct Snippet {
  std::vector<SnippetNode> nodes;
  std::string source;  // the text that was parsed
};

// Malformed input (an unclosed "${", a bad choice list, nesting deeper than 64) is an error that
// names the byte offset; the caller then inserts the snippet as plain text.
util::Result<Snippet> parseSnippet(std::string_view text);

// A byte range of the expanded text.
struct SnippetRange {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const SnippetRange&) const = default;
};

struct SnippetStop {
  int index = 0;
  std::vector<SnippetRange> ranges;  // every place the stop appears, in text order
  std::vector<std::string> choices;  // a choice stop's options (the first is inserted)
};

// The most an expansion may produce: text bytes, stop ranges, and nodes visited. A snippet beyond
// any of these is inserted as its plain source text.
struct SnippetBudget {
  size_t maxBytes = 256 * 1024;
  size_t maxRanges = 4096;
  size_t maxSteps = 1 << 20;
};

enum class SnippetForm : uint8_t {
  Expanded,  // stops and mirrors as written
  Plain,     // over the budget: the source text, with only the final stop at its end
};

struct ExpandedSnippet {
  SnippetForm form = SnippetForm::Expanded;
  std::string text;
  // Stops in visiting order: 1, 2, ... then 0. There is always a final stop 0 (at the end of the
  // text when the snippet has none). The ranges of one stop are in text order and never overlap.
  std::vector<SnippetStop> stops;
};

// A variable's value, or nullopt when it is unknown. Unknown variables and empty values give the
// default when one is written; otherwise an unknown variable inserts its own name.
using SnippetVariables = std::function<std::optional<std::string>(std::string_view name)>;

ExpandedSnippet expandSnippet(const Snippet& snippet, const SnippetVariables& variables = {},
                              const SnippetBudget& budget = {});

}  // namespace syntax

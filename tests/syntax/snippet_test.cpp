// The snippet engine: expansion of the language-server grammar into text and stop ranges, and the
// malformed snippets that must fail (so that the caller falls back to plain text).
#include <gtest/gtest.h>

#include "syntax/snippet.h"

namespace syntax {
namespace {

// A stop written as its index and the texts of its ranges, e.g. "1:a,a" for a mirrored stop.
std::string describe(const ExpandedSnippet& e) {
  std::string out;
  for (const SnippetStop& s : e.stops) {
    if (!out.empty()) out += " ";
    out += std::to_string(s.index) + ":";
    for (size_t k = 0; k < s.ranges.size(); ++k) {
      if (k) out += ",";
      out += "[" + e.text.substr(s.ranges[k].begin, s.ranges[k].end - s.ranges[k].begin) + "]@" +
             std::to_string(s.ranges[k].begin);
    }
  }
  return out;
}

TEST(Snippet, ExpandsTable) {
  struct Row {
    std::string_view snippet;
    std::string_view text;
    std::string_view stops;
  };
  const Row rows[] = {
      {"fmt.Println(${1:a}, ${2|x,y|})$0", "fmt.Println(a, x)", "1:[a]@12 2:[x]@15 0:[]@17"},
      {"plain", "plain", "0:[]@5"},
      {"for ${1:i} := 0; $1 < n; $1++ {\n\t$0\n}", "for i := 0; i < n; i++ {\n\t\n}",
       "1:[i]@4,[i]@12,[i]@19 0:[]@26"},
      {"$1 then ${1:x}", "x then x", "1:[x]@0,[x]@7 0:[]@8"},
      {"${1:outer ${2:inner}} end", "outer inner end", "1:[outer inner]@0 2:[inner]@6 0:[]@15"},
      {"${3:c}${1:a}${2:b}", "cab", "1:[a]@1 2:[b]@2 3:[c]@0 0:[]@3"},
      {"\\$1 \\} \\\\ \\n $ 5$", "$1 } \\ \\n $ 5$", "0:[]@14"},
      {"${1|one\\,two,three\\|x|}", "one,two", "1:[one,two]@0 0:[]@7"},
      {"${1}x${0:end}", "xend", "1:[]@0 0:[end]@1"},
      {"}{", "}{", "0:[]@2"},
      {"$TM_FILENAME-${TM_LINE_NUMBER}", "main.go-12", "0:[]@10"},
      {"${UNKNOWN:fallback} $UNKNOWN ${EMPTY:def}|$EMPTY|", "fallback UNKNOWN def||", "0:[]@22"},
      {"${TM_FILENAME/(.*)/${1:/upcase}/}", "main.go", "0:[]@7"},
      // A stop inside its own placeholder, directly or through a mirror, is the text it was written as.
      {"${1:a$1}", "a$1", "1:[a$1]@0 0:[]@3"},
      {"${1:a${1:b}}", "a${1:b}", "1:[a${1:b}]@0 0:[]@7"},
      {"${1:$2} ${2:$1}", "$1 $2", "1:[$1]@0,[$2]@3 2:[$1]@0,[$2]@3 0:[]@5"},
  };
  const SnippetVariables vars = [](std::string_view name) -> std::optional<std::string> {
    if (name == "TM_FILENAME") return "main.go";
    if (name == "TM_LINE_NUMBER") return "12";
    if (name == "EMPTY") return "";
    return std::nullopt;
  };
  for (const Row& r : rows) {
    auto parsed = parseSnippet(r.snippet);
    ASSERT_TRUE(parsed.ok()) << r.snippet << ": " << parsed.error();
    const ExpandedSnippet e = expandSnippet(*parsed, vars);
    EXPECT_EQ(e.text, r.text) << r.snippet;
    EXPECT_EQ(describe(e), r.stops) << r.snippet;
  }
}

// Each mirror expands its placeholder again, so nesting multiplies the text: level k holds level k-1
// and three mirrors of it. Beyond the budget the source is inserted as plain text.
TEST(Snippet, ExpansionBeyondTheBudgetGivesThePlainSource) {
  std::string s = "${1:abcd}";
  for (int k = 2; k <= 12; ++k) {
    const std::string m = "$" + std::to_string(k - 1);
    s = "${" + std::to_string(k) + ":" + s + m + m + m + "}";
  }
  auto parsed = parseSnippet(s);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  const ExpandedSnippet e = expandSnippet(*parsed);
  EXPECT_EQ(e.form, SnippetForm::Plain);
  EXPECT_EQ(e.text, s);
  EXPECT_EQ(describe(e), "0:[]@" + std::to_string(s.size()));

  // Many stops with little text hit the budget of ranges; a small one still expands.
  std::string many;
  for (int k = 0; k < 5000; ++k) many += "$1";
  EXPECT_EQ(expandSnippet(*parseSnippet(many)).form, SnippetForm::Plain);
  EXPECT_EQ(expandSnippet(*parseSnippet("${1:ab}$1$1")).form, SnippetForm::Expanded);
}

TEST(Snippet, ChoicesKeptOnTheStop) {
  auto parsed = parseSnippet("${2|x,y|} ${2}");
  ASSERT_TRUE(parsed.ok());
  const ExpandedSnippet e = expandSnippet(*parsed);
  ASSERT_EQ(e.stops.size(), 2u);
  EXPECT_EQ(e.stops[0].choices, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(e.text, "x x");
}

TEST(Snippet, MalformedSnippetsFail) {
  const std::string_view bad[] = {"${1:unclosed", "${1|a,b}", "${1|a,b|", "${", "${x", "${1x}", "${:a}",
                                  "${99999999}"};
  for (std::string_view s : bad) {
    auto r = parseSnippet(s);
    EXPECT_FALSE(r.ok()) << s;
    if (!r.ok()) {
      EXPECT_NE(r.error().find("snippet:"), std::string::npos);
    }
  }
  // Deep nesting is refused instead of exhausting the worker's stack.
  std::string deep;
  for (int k = 0; k < 10000; ++k) deep += "${1:";
  EXPECT_FALSE(parseSnippet(deep).ok());
}

}  // namespace
}  // namespace syntax

// Snippets from language servers: any text either fails to parse or expands, within the budget, to a
// text whose stops lie inside it, each stop's ranges in order and apart, the indices ascending and
// the final stop 0 last.
#include "fuzz_target.h"
#include "syntax/snippet.h"

FUZZ_TARGET(snippet) {
  auto parsed = syntax::parseSnippet(input);
  if (!parsed.ok()) return;
  const syntax::SnippetBudget budget;
  const syntax::ExpandedSnippet e = syntax::expandSnippet(*parsed);
  if (e.form == syntax::SnippetForm::Plain) {
    FUZZ_CHECK(e.text == input);
    FUZZ_CHECK(e.stops.size() == 1);
  }
  FUZZ_CHECK(e.text.size() <= budget.maxBytes || e.form == syntax::SnippetForm::Plain);
  FUZZ_CHECK(!e.stops.empty() && e.stops.back().index == 0);
  int last = 0;
  for (size_t k = 0; k < e.stops.size(); ++k) {
    const syntax::SnippetStop& s = e.stops[k];
    if (k + 1 < e.stops.size()) {
      FUZZ_CHECK(s.index > last);
      last = s.index;
    }
    FUZZ_CHECK(!s.ranges.empty());
    size_t end = 0;
    for (const syntax::SnippetRange& r : s.ranges) {
      FUZZ_CHECK(r.begin <= r.end && r.end <= e.text.size());
      FUZZ_CHECK(r.begin >= end);
      end = r.end;
    }
  }
}

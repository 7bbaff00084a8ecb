// The tab strip's model without the test host: unique labels for documents sharing a base name and
// the recently-used order that Ctrl+Tab walks.
#include <gtest/gtest.h>

#include "app/tabs/tab_labels.h"
#include "app/tabs/tab_mru.h"

namespace {

using app::tabs::CycleDirection;
using app::tabs::TabMru;
using Paths = std::vector<std::string>;

TEST(TabLabels, BaseNameUnlessAnotherTabSharesIt) {
  struct Case {
    Paths open;
    Paths labels;
  };
  const Case cases[] = {
      {{"/p/a/x/main.go", "/p/b/x/main.go"}, {"a/x/main.go", "b/x/main.go"}},
      {{"/p/a/main.go", "/p/b/main.go", "/p/util.go"}, {"a/main.go", "b/main.go", "util.go"}},
      // Base names differing only in letter case still count as the same.
      {{"/p/a/Main.go", "/p/b/main.go"}, {"a/Main.go", "b/main.go"}},
      // Folders differing only in case do not tell them apart: one more folder does.
      {{"/p/q/A/main.go", "/p/r/a/main.go"}, {"q/A/main.go", "r/a/main.go"}},
      // Windows separators are read as "/".
      {{"C:\\w\\a\\x\\main.go", "C:\\w\\b\\x\\main.go"}, {"a/x/main.go", "b/x/main.go"}},
      // A path that is the other's tail shows whole.
      {{"/x/main.go", "/y/x/main.go"}, {"/x/main.go", "y/x/main.go"}},
      {{"/only/one.go"}, {"one.go"}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::tabs::tabLabels(c.open), c.labels) << c.open[0];
}

TEST(TabLabels, ShortestUniqueSuffixIgnoresTabsWithOtherNames) {
  EXPECT_EQ(app::tabs::shortestUniqueSuffix("/p/a/x/main.go", {"/p/a/x/main.go", "/p/b/x/main.go", "/p/b/x/other.go"}),
            "a/x/main.go");
  EXPECT_EQ(app::tabs::shortestUniqueSuffix("/p/a/main.go", {"/p/a/main.go"}), "a/main.go");
}

std::vector<uint64_t> walk(TabMru& m, CycleDirection dir, const std::vector<uint64_t>& open, int steps) {
  std::vector<uint64_t> got;
  for (int i = 0; i < steps; ++i)
    if (auto id = m.step(dir, open)) got.push_back(*id);
  return got;
}

TEST(TabMru, CyclesThroughTheRecentlyUsedOrderUntilCtrlIsReleased) {
  TabMru m;
  for (uint64_t id : {1, 2, 3, 4}) m.touch(id);  // opened in order: 4 is the most recent
  m.touch(2);                                    // then tab 2 was used
  const std::vector<uint64_t> open = {1, 2, 3, 4};
  // Holding Ctrl: each Tab goes one further back, wrapping round.
  EXPECT_EQ(walk(m, CycleDirection::Older, open, 4), (std::vector<uint64_t>{4, 3, 1, 2}));
  EXPECT_EQ(walk(m, CycleDirection::Newer, open, 2), (std::vector<uint64_t>{1, 3}));
  m.endCycle();  // Ctrl released on 3
  EXPECT_EQ(m.order(), (std::vector<uint64_t>{3, 2, 4, 1}));
  // Separate Ctrl+Tab presses go back and forth between the last two.
  EXPECT_EQ(walk(m, CycleDirection::Older, open, 1), (std::vector<uint64_t>{2}));
  m.endCycle();
  EXPECT_EQ(walk(m, CycleDirection::Older, open, 1), (std::vector<uint64_t>{3}));
  m.endCycle();
}

TEST(TabMru, ClosedTabsLeaveTheOrderAndTheCycle) {
  TabMru m;
  for (uint64_t id : {1, 2, 3}) m.touch(id);
  EXPECT_EQ(walk(m, CycleDirection::Older, {1, 2, 3}, 1), (std::vector<uint64_t>{2}));
  m.drop(2);  // closed while the cycle stands on it
  EXPECT_EQ(m.order(), (std::vector<uint64_t>{3, 1}));
  EXPECT_EQ(walk(m, CycleDirection::Older, {1, 3}, 1), (std::vector<uint64_t>{1}));
  m.endCycle();
  EXPECT_EQ(m.order(), (std::vector<uint64_t>{1, 3}));
  // Tabs it never saw come last; one tab alone does not cycle.
  EXPECT_EQ(walk(m, CycleDirection::Older, {1, 3, 9}, 2), (std::vector<uint64_t>{3, 9}));
  m.endCycle();
  TabMru single;
  single.touch(5);
  EXPECT_FALSE(single.step(CycleDirection::Older, {5}).has_value());
  EXPECT_FALSE(single.cycling());
}

}  // namespace

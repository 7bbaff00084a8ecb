// The icon table: all 28 workbench names exist and stay inside their 24-unit grid (a typo in a
// coordinate shows up here), unknown names draw nothing, and a broken path is refused with the
// parser's words.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/icons.h"

namespace ui {
namespace {

TEST(Icons, TheTwentyEightNamesExistInsideTheirGrid) {
  auto names = lineIconNames();
  EXPECT_EQ(names.size(), 28u);
  std::set<std::string_view> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), 28u);
  for (std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    const Icon* icon = findIcon(name);
    ASSERT_NE(icon, nullptr);
    ASSERT_FALSE(icon->shapes.empty());
    for (const IconShape& s : icon->shapes) {
      ASSERT_FALSE(s.paths.empty());
      for (const SubPath& p : s.paths)
        for (const PathPoint& q : p.points) {
          EXPECT_GE(q.x, 1.0f);
          EXPECT_LE(q.x, 23.0f);
          EXPECT_GE(q.y, 1.0f);
          EXPECT_LE(q.y, 23.0f);
        }
    }
  }
  // The solid ones are filled.
  for (const char* solid : {"run", "stop", "breakpoint"}) EXPECT_EQ(findIcon(solid)->shapes.back().paint, Paint::Fill);
}

TEST(Icons, UnknownNamesAndBrokenPaths) {
  EXPECT_EQ(findIcon("no-such-icon"), nullptr);
  EXPECT_FALSE(drawIconNamed(nullptr, "no-such-icon", Rect{0, 0, 16, 16}, rgb(0xFFFFFF)));
  const IconPart bad[] = {path("M2 2 L"), circle(12, 12, 4)};
  auto r = buildIcon("bad", bad);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "expected a number at 6");
  // Added icons are found by name.
  const IconPart good[] = {rect(2, 2, 20, 20, 3)};
  auto g = buildIcon("square", good);
  ASSERT_TRUE(g.ok());
  addIcon(std::move(*g));
  ASSERT_NE(findIcon("square"), nullptr);
  EXPECT_TRUE(findIcon("square")->shapes[0].paths[0].closed);
}

}  // namespace
}  // namespace ui

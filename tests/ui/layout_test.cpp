// The layout maths: the flex line solver (gap, padding, grow, shrink to minimum sizes, caps,
// justification, cross alignment, pixel rounding) and the tree's measure and layout passes.
#include <gtest/gtest.h>

#include <vector>

#include "ui/layout.h"

namespace ui {
namespace {

// One table row: the box and style given to layoutLine, the items in order, and the rects expected
// back in that same order; name labels the row in failure traces.
struct LineCase {
  const char* name;
  Rect box;
  LineStyle style;
  std::vector<FlexItem> items;
  std::vector<Rect> want;
};

// Sets only basis and cross, leaving the other fields at their defaults; in the overflow row two
// fixed(80) items in a 100-pixel box keep 80 each, so the second ends at 160.
FlexItem fixed(float basis, float cross = 10) { return FlexItem{.basis = basis, .cross = cross}; }
// Basis defaults to 0, so the whole main size comes from grow: grows(1) and grows(2) in 300 pixels
// get 100 and 200.
FlexItem grows(float grow, float basis = 0) { return FlexItem{.basis = basis, .grow = grow, .cross = 10}; }

// Each row is checked field by field. In the first row, padding 10 puts the first item at x 10,
// then 10 + 20 + 8 = 38 and 38 + 20 + 8 = 66.
TEST(LayoutLine, Table) {
  // In the thirds row the edges fall at 0, 33.33, 66.67 and 100 and round to 0, 33, 67 and 100, so
  // the widths are 33, 34 and 33 and each item starts exactly where the one before it ends.
  const std::vector<LineCase> cases = {
      {"gap and padding place fixed items",
       {0, 0, 200, 50}, {Axis::Row, 8, Insets::all(10)}, {fixed(20), fixed(20), fixed(20)},
       {{10, 10, 20, 10}, {38, 10, 20, 10}, {66, 10, 20, 10}}},
      {"grow shares free space by weight",
       {0, 0, 300, 20}, {Axis::Row}, {grows(1), grows(2)},
       {{0, 0, 100, 10}, {100, 0, 200, 10}}},
      {"grow adds to the basis",
       {0, 0, 100, 20}, {Axis::Row, 10}, {fixed(30), grows(1, 10)},
       {{0, 0, 30, 10}, {40, 0, 60, 10}}},
      {"a capped item gives its share to the others",
       {0, 0, 300, 20}, {Axis::Row}, {FlexItem{.maxMain = 50, .grow = 1}, grows(1)},
       {{0, 0, 50, 0}, {50, 0, 250, 10}}},
      {"overflow is taken from shrinkable items by basis",
       {0, 0, 100, 20}, {Axis::Row}, {FlexItem{.basis = 80, .shrink = 1}, FlexItem{.basis = 80, .shrink = 1}},
       {{0, 0, 50, 0}, {50, 0, 50, 0}}},
      {"shrinking stops at the minimum size",
       {0, 0, 100, 20}, {Axis::Row},
       {FlexItem{.basis = 80, .minMain = 60, .shrink = 1}, FlexItem{.basis = 80, .shrink = 1}},
       {{0, 0, 60, 0}, {60, 0, 40, 0}}},
      {"items that do not shrink overflow",
       {0, 0, 100, 20}, {Axis::Row}, {fixed(80), fixed(80)},
       {{0, 0, 80, 10}, {80, 0, 80, 10}}},
      {"a minimum above the basis wins",
       {0, 0, 100, 20}, {Axis::Row}, {FlexItem{.basis = 10, .minMain = 25, .cross = 10}},
       {{0, 0, 25, 10}}},
      {"thirds round to whole pixels without seams",
       {0, 0, 100, 20}, {Axis::Row}, {grows(1), grows(1), grows(1)},
       {{0, 0, 33, 10}, {33, 0, 34, 10}, {67, 0, 33, 10}}},
      {"fractional origin is snapped",
       {0.4f, 0.6f, 50, 20}, {Axis::Row}, {grows(1)},
       {{0, 1, 50, 10}}},
      {"cross alignment: centre, end, stretch",
       {0, 0, 100, 41}, {Axis::Row, 0, {}, Align::Center},
       {fixed(10), FlexItem{.basis = 10, .cross = 10, .alignSelf = Align::End},
        FlexItem{.basis = 10, .cross = 10, .alignSelf = Align::Stretch}},
       {{0, 16, 10, 10}, {10, 31, 10, 10}, {20, 0, 10, 41}}},
      {"justify centre",
       {0, 0, 100, 10}, {Axis::Row, 0, {}, Align::Start, Justify::Center}, {fixed(20), fixed(20)},
       {{30, 0, 20, 10}, {50, 0, 20, 10}}},
      {"justify end with padding",
       {0, 0, 100, 10}, {Axis::Row, 0, Insets{0, 5, 0, 0}, Align::Start, Justify::End}, {fixed(20)},
       {{75, 0, 20, 10}}},
      {"space between",
       {0, 0, 100, 10}, {Axis::Row, 0, {}, Align::Start, Justify::SpaceBetween}, {fixed(10), fixed(10), fixed(10)},
       {{0, 0, 10, 10}, {45, 0, 10, 10}, {90, 0, 10, 10}}},
      {"columns lay out downwards",
       {0, 0, 60, 100}, {Axis::Column, 4, Insets::xy(6, 2), Align::Stretch}, {fixed(20), grows(1)},
       {{6, 2, 48, 20}, {6, 26, 48, 72}}},
      {"padding larger than the box leaves zero room",
       {0, 0, 10, 10}, {Axis::Row, 0, Insets::all(8)}, {grows(1)},
       {{8, 8, 0, 10}}},
  };
  // The trace carries the row's name, so a failure says which row broke.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rect> got = layoutLine(c.box, c.style, c.items);
    // Asserting the count first stops the row before want is indexed past its end.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(got[i].x, c.want[i].x);
      EXPECT_FLOAT_EQ(got[i].y, c.want[i].y);
      EXPECT_FLOAT_EQ(got[i].w, c.want[i].w);
      EXPECT_FLOAT_EQ(got[i].h, c.want[i].h);
    }
  }
}

// Sweeps widths in quarter-pixel steps, so many fractional shares are tested against the rounding.
TEST(LayoutLine, GrowingChildrenFillTheBoxExactlyForAnyWidth) {
  for (float w = 50; w < 90; w += 0.25f) {
    std::vector<FlexItem> items = {grows(1), grows(3), grows(1.5f), fixed(7)};
    auto rects = layoutLine(Rect{0, 0, w, 10}, LineStyle{Axis::Row, 3}, items);
    // Exact comparison holds because snapped rects lie on whole pixels: every gap stays exactly 3,
    // and at w = 50.25 the last edge must be 50.
    for (size_t i = 1; i < rects.size(); ++i) EXPECT_EQ(rects[i].x, rects[i - 1].x + rects[i - 1].w + 3);
    EXPECT_EQ(rects.back().x + rects.back().w, std::round(w)) << w;
  }
}

// With an unbounded main axis there is no free space to share, so grow adds nothing and the item
// keeps its basis of 12.
TEST(LayoutLine, UnboundedMainAxisIgnoresGrow) {
  auto rects = layoutLine(Rect{0, 0, 40, kUnbounded}, LineStyle{Axis::Column}, std::vector<FlexItem>{grows(1, 12)});
  EXPECT_EQ(rects[0].h, 12);
}

// A leaf of fixed content size.
Node block(float w, float h, Box b = {}) {
  // The measure function ignores the width it is offered and always reports w by h.
  return leaf(b, [w, h](float) { return Size{w, h}; }, {});
}

// A leaf that wraps like text: `len` pixels of words in lines of 10 pixels height.
Node words(float len) {
  // Unbounded or wide enough gives one 10-pixel line; otherwise lines = ceil(len / maxW), so 300
  // at 100 gives 3 lines and a height of 30. The max with 1 keeps a zero width from dividing by
  // zero.
  return leaf({}, [len](float maxW) {
    if (!std::isfinite(maxW) || maxW >= len) return Size{len, 10};
    float lines = std::ceil(len / std::max(maxW, 1.0f));
    return Size{maxW, 10 * lines};
  }, {});
}

// Width 4 + 10 + 5 + 20 + 5 + 0 + 4 = 48: the zero-width spacer still brings a gap. The column
// stacks 8 + 2 + 12 = 22 and takes its widest child, 30. A fixed box reports 50 by 40 whatever its
// child measures.
TEST(LayoutTree, MeasureAddsGapsPaddingAndMinimums) {
  Node r = row({.minHeight = 30, .gap = 5, .padding = Insets::xy(4, 2)}, {block(10, 8), block(20, 12), spacer()});
  Size s = measureNode(r, kUnbounded);
  EXPECT_EQ(s.w, 4 + 10 + 5 + 20 + 5 + 0 + 4);
  EXPECT_EQ(s.h, 30);  // 12 + 4 is below the minimum
  Node c = column({.gap = 2}, {block(10, 8), block(30, 12)});
  s = measureNode(c, kUnbounded);
  EXPECT_EQ(s.w, 30);
  EXPECT_EQ(s.h, 22);
  Node fixedBox = box({.width = 50, .height = 40}, block(500, 500));
  s = measureNode(fixedBox, kUnbounded);
  EXPECT_EQ(s.w, 50);
  EXPECT_EQ(s.h, 40);
}

TEST(LayoutTree, DialogLikeTreeLaysOut) {
  // A title row with a growing title and a close button, then a footer with a spacer and buttons.
  Node root = column({.gap = 10, .padding = Insets::all(16), .align = Align::Stretch},
                     {row({.gap = 8, .align = Align::Center}, {block(100, 20, {.grow = 1}), block(24, 24)}),
                      row({.gap = 8}, {spacer(), block(80, 28), block(60, 28)})});
  // Padding 16 inside a box at x 100 leaves content from x 116, 420 − 32 = 388 wide. The title row
  // is 24 high, its tallest child, so the footer starts at 50 + 16 + 24 + 10 = 100.
  layoutTree(root, Rect{100, 50, 420, 300});
  const Node& title = root.children[0];
  EXPECT_EQ(title.rect.x, 116);
  EXPECT_EQ(title.rect.w, 388);
  EXPECT_EQ(title.rect.h, 24);
  EXPECT_EQ(title.children[0].rect.w, 388 - 8 - 24);
  EXPECT_EQ(title.children[0].rect.y, 66 + 2);  // centred: (24 - 20) / 2 below the row top
  EXPECT_EQ(title.children[1].rect.x, 116 + 388 - 24);
  const Node& footer = root.children[1];
  EXPECT_EQ(footer.rect.y, 50 + 16 + 24 + 10);
  EXPECT_EQ(footer.children[2].rect.x + footer.children[2].rect.w, 100 + 420 - 16);
  EXPECT_EQ(footer.children[1].rect.x, 100 + 420 - 16 - 60 - 8 - 80);
}

// The row is 130 wide: the block's 20 and the gap's 10 leave 100 for the words, which wrap to 3
// lines, 30 high.
TEST(LayoutTree, WrappingTextInARowGetsTallerAtItsGivenWidth) {
  Node r = row({.gap = 10}, {block(20, 20), box({.grow = 1, .shrink = 1}, words(300))});
  Size s = measureNode(r, 130);  // the words get 100 pixels: three lines
  EXPECT_EQ(s.h, 30);
  layoutTree(r, Rect{0, 0, 130, s.h});
  EXPECT_EQ(r.children[1].rect.w, 100);
  EXPECT_EQ(r.children[1].rect.h, 30);
}

// Padding 5 on each side leaves 100 pixels, so 250 pixels of words take ceil(2.5) = 3 lines; 30
// plus 10 of padding gives 40.
TEST(LayoutTree, ColumnWrapsTextToItsWidth) {
  Node c = column({.padding = Insets::all(5), .align = Align::Stretch}, {words(250)});
  EXPECT_EQ(measureNode(c, 110).h, 10 + 30);
}

}  // namespace
}  // namespace ui

// The custom title bar's hit regions: resize edges and corners, buttons inside the drag area that
// keep their clicks, and no edges while maximised.
#include <gtest/gtest.h>

#include "ui/window_hittest.h"

namespace ui::hostimpl {
namespace {

TEST(HitTest, ClassifiesEdgesButtonsAndDragArea) {
  TitleBarRegions bar{.drag = {Rect{0, 0, 800, 36}}, .buttons = {Rect{700, 0, 100, 36}}};
  struct Case {
    float x, y;
    Edges edges;
    Hit want;
  } cases[] = {
      {2, 2, Edges::Resize, Hit::TopLeft},      {798, 2, Edges::Resize, Hit::TopRight},
      {2, 598, Edges::Resize, Hit::BottomLeft}, {798, 598, Edges::Resize, Hit::BottomRight},
      {400, 2, Edges::Resize, Hit::Top},        {400, 598, Edges::Resize, Hit::Bottom},
      {2, 300, Edges::Resize, Hit::Left},       {798, 300, Edges::Resize, Hit::Right},
      {400, 20, Edges::Resize, Hit::Drag},      {750, 20, Edges::Resize, Hit::Content},
      {400, 300, Edges::Resize, Hit::Content},  {400, 2, Edges::None, Hit::Drag},
      {2, 300, Edges::None, Hit::Content},      {798, 2, Edges::None, Hit::Content},
  };
  for (const Case& c : cases)
    EXPECT_EQ(classifyHit(c.x, c.y, 800, 600, 5, c.edges, bar), c.want) << c.x << "," << c.y;
  // Nothing reported: no drag area at all.
  EXPECT_EQ(classifyHit(400, 20, 800, 600, 5, Edges::Resize, {}), Hit::Content);
}

}  // namespace
}  // namespace ui::hostimpl

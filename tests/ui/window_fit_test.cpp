// Fitting a new window into the usable area of its display: a window larger than the screen shrinks
// to it and sits inside it (title bar and window buttons on screen), a smaller one is centred, the
// minimum size is kept unless the display itself is smaller.
#include <gtest/gtest.h>

#include "ui/window_fit.h"

namespace ui::hostimpl {
namespace {

TEST(WindowFit, FitsAndCentresInTheUsableArea) {
  struct Case {
    const char* what;
    int w, h, minW, minH;
    ScreenRect area;
    ScreenRect want;
    int wantMinW, wantMinH;
  } cases[] = {
      {"default on 1280x800", 1320, 860, 720, 480, {0, 0, 1280, 800}, {0, 0, 1280, 800}, 720, 480},
      {"default on 1366x768", 1320, 860, 720, 480, {0, 0, 1366, 768}, {23, 0, 1320, 768}, 720, 480},
      {"panel at the top", 1320, 860, 720, 480, {0, 32, 1920, 1048}, {300, 126, 1320, 860}, 720, 480},
      {"second display", 1320, 860, 720, 480, {1920, 0, 2560, 1400}, {2540, 270, 1320, 860}, 720, 480},
      {"display left of the first", 1320, 860, 720, 480, {-1280, 0, 1280, 1024}, {-1280, 82, 1280, 860}, 720, 480},
      {"small window centred", 400, 380, 100, 100, {0, 0, 1366, 768}, {483, 194, 400, 380}, 100, 100},
      {"below the minimum grows", 500, 300, 720, 480, {0, 0, 1920, 1080}, {600, 300, 720, 480}, 720, 480},
      {"display below the minimum", 1320, 860, 720, 480, {0, 0, 640, 440}, {0, 0, 640, 440}, 640, 440},
      {"odd leftover rounds down", 1001, 601, 10, 10, {0, 0, 1280, 800}, {139, 99, 1001, 601}, 10, 10},
  };
  for (const Case& c : cases) {
    FittedWindow got = fitWindow(c.w, c.h, c.minW, c.minH, c.area);
    EXPECT_EQ(got.rect.x, c.want.x) << c.what;
    EXPECT_EQ(got.rect.y, c.want.y) << c.what;
    EXPECT_EQ(got.rect.w, c.want.w) << c.what;
    EXPECT_EQ(got.rect.h, c.want.h) << c.what;
    EXPECT_EQ(got.minW, c.wantMinW) << c.what;
    EXPECT_EQ(got.minH, c.wantMinH) << c.what;
  }
}

}  // namespace
}  // namespace ui::hostimpl

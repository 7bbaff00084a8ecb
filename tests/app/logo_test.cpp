// The logo images and the rounded window icon: corners become transparent by 4 x 4 coverage and
// the image's own alpha is scaled, never replaced.
#include <gtest/gtest.h>

#include "app/logo.h"

namespace {

app::Bitmap solid(int w, int h, uint8_t alpha) {
  app::Bitmap b{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (size_t i = 0; i < b.rgba.size(); i += 4) {
    b.rgba[i] = 200;
    b.rgba[i + 3] = alpha;
  }
  return b;
}

uint8_t alphaAt(const app::Bitmap& b, int x, int y) { return b.rgba[(size_t(y) * b.width + x) * 4 + 3]; }

TEST(WindowIcon, CornersByCoverageScaleTheImagesOwnAlpha) {
  // 16 px: radius round(0.22 x 16) = 4.
  app::Bitmap opaque = solid(16, 16, 255), half = solid(16, 16, 128);
  app::roundCorners(opaque);
  app::roundCorners(half);
  EXPECT_EQ(alphaAt(opaque, 0, 0), 0);
  EXPECT_EQ(alphaAt(opaque, 15, 15), 0);
  // Pixel (0, 1): 3 of its 16 sample points lie inside the corner's circle.
  EXPECT_EQ(alphaAt(opaque, 0, 1), 48);
  EXPECT_EQ(alphaAt(half, 0, 1), 24);
  EXPECT_EQ(alphaAt(opaque, 1, 0), 48);
  EXPECT_EQ(alphaAt(opaque, 15, 14), 48);
  // Inside the rounded square nothing changes.
  EXPECT_EQ(alphaAt(opaque, 8, 8), 255);
  EXPECT_EQ(alphaAt(half, 8, 0), 128);
  EXPECT_EQ(alphaAt(half, 0, 8), 128);
  EXPECT_EQ(opaque.rgba[0], 200);  // colour kept
}

TEST(WindowIcon, ThemeIconsAreRoundedLogos) {
  for (bool light : {false, true}) {
    const auto& png = app::themeIconPNG(light);
    auto b = app::decodePNG(png);
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(b->width, 256);
    EXPECT_EQ(b->height, 256);
    EXPECT_EQ(alphaAt(*b, 0, 0), 0);
    EXPECT_EQ(alphaAt(*b, 255, 0), 0);
    EXPECT_EQ(alphaAt(*b, 128, 128), 255);
    // Computed once: the same bytes again.
    EXPECT_EQ(&app::themeIconPNG(light), &png);
  }
  EXPECT_NE(app::themeIconPNG(false), app::themeIconPNG(true));
}

TEST(WindowIcon, DamagedOrHugeImagesAreRefused) {
  const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(app::decodePNG(junk));
  EXPECT_FALSE(app::decodePNG({}));
  // A valid header claiming 100000 x 100000 pixels is refused before decoding.
  app::Bitmap small = solid(2, 2, 255);
  auto png = app::encodePNG(small);
  ASSERT_TRUE(png);
  std::vector<uint8_t> huge = *png;
  // IHDR width and height live at bytes 16..23.
  const uint8_t dims[] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
  std::copy(std::begin(dims), std::end(dims), huge.begin() + 16);
  EXPECT_FALSE(app::decodePNG(huge));
}

}  // namespace

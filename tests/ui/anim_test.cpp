// Value animations: the ease-out curve's ends and direction, colour fades that go through alpha
// rather than through grey, and alpha scaling of theme colours (rounded and clamped).
#include <gtest/gtest.h>

#include "ui/anim.h"
#include "ui/style.h"

namespace ui {
namespace {

TEST(Anim, TweenEndsAndMovesMonotonically) {
  EXPECT_FLOAT_EQ(tween(0, 10, 0, 0.12), 0);
  EXPECT_FLOAT_EQ(tween(0, 10, 0.12, 0.12), 10);
  EXPECT_FLOAT_EQ(tween(0, 10, 5, 0.12), 10);   // past the end stays at the end
  EXPECT_FLOAT_EQ(tween(0, 10, -1, 0.12), 0);   // a clock before the start
  EXPECT_FLOAT_EQ(tween(3, 7, 0.5, 0), 7);      // no duration: at once
  float prev = 1;
  for (int i = 1; i <= 10; ++i) {
    float v = tween(1, 0.92f, 0.009 * i, 0.09);
    EXPECT_LE(v, prev);
    prev = v;
  }
  EXPECT_GT(tween(0, 10, 0.06, 0.12), 5);  // ease-out: more than half way at half time
}

TEST(Anim, ColourFadesGoThroughAlpha) {
  const Color hover = rgb(0x2F343D);
  const Color none{0, 0, 0, 0};
  Color mid = tweenColor(none, hover, 0.06, 0.12);
  EXPECT_EQ(mid.r, hover.r);  // the colour is the target's from the start; only alpha moves
  EXPECT_EQ(mid.g, hover.g);
  EXPECT_EQ(mid.b, hover.b);
  EXPECT_GT(mid.a, 0);
  EXPECT_LT(mid.a, 255);
  Color out = tweenColor(hover, none, 0.06, 0.12);
  EXPECT_EQ(out.r, hover.r);
  EXPECT_EQ(tweenColor(hover, none, 1, 0.12).a, 0);
}

TEST(Style, AlphaScalingRoundsAndClamps) {
  struct Case {
    Color in;
    double factor;
    uint8_t alpha;
  } cases[] = {
      {rgb(0x61AFEF), 0.14, 36},            // 255 * 0.14 = 35.7
      {rgba(0x61AFEF, 0x42), 0.24, 16},     // 66 * 0.24 = 15.84
      {rgb(0x000000), 0.5, 128},            // 127.5 rounds up
      {rgb(0xFFFFFF), 2.0, 255},            // clamped high
      {rgb(0xFFFFFF), -1.0, 0},             // clamped low
      {rgb(0xFFFFFF), 0.0, 0},
  };
  for (const Case& c : cases) {
    Color out = withAlpha(c.in, c.factor);
    EXPECT_EQ(out.a, c.alpha) << c.factor;
    EXPECT_EQ(out.r, c.in.r);
  }
  Color parsed;
  EXPECT_TRUE(parseColor("#1B1E24", &parsed));
  EXPECT_EQ(parsed, rgb(0x1B1E24));
  EXPECT_TRUE(parseColor("#61afef42", &parsed));
  EXPECT_EQ(parsed, rgba(0x61AFEF, 0x42));
  for (const char* bad : {"", "#12345", "1B1E24", "#1B1E2G", "#1B1E24A"}) EXPECT_FALSE(parseColor(bad, &parsed)) << bad;
  EXPECT_GT(brightness(rgb(0xE7EAEE)), 0.5);  // the light background counts as light
  EXPECT_LT(brightness(rgb(0x1B1E24)), 0.5);
}

}  // namespace
}  // namespace ui

// Parsing the SVG path subset into points: each command in absolute and relative form, implicit
// repeats, compact number syntax, arcs (flags, radii too small, degenerate), circles and rects,
// and the errors a broken path gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/svgpath.h"

namespace ui {
namespace {

using Pts = std::vector<PathPoint>;

std::vector<SubPath> parse(const std::string& d) {
  auto r = parseSvgPath(d);
  EXPECT_TRUE(r.ok()) << d << ": " << (r.ok() ? "" : r.error());
  return r.ok() ? *r : std::vector<SubPath>{};
}

void expectNear(PathPoint got, PathPoint want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

TEST(SvgPath, LinesAbsoluteAndRelative) {
  struct Case {
    const char* d;
    Pts want;
    bool closed;
  } cases[] = {
      {"M1 2 L5 2 L5 6", {{1, 2}, {5, 2}, {5, 6}}, false},
      {"m1 2 l4 0 l0 4", {{1, 2}, {5, 2}, {5, 6}}, false},
      {"M1 2 H5 V6", {{1, 2}, {5, 2}, {5, 6}}, false},
      {"M1 2 h4 v4", {{1, 2}, {5, 2}, {5, 6}}, false},
      {"M1 2 5 2 5 6", {{1, 2}, {5, 2}, {5, 6}}, false},        // implicit lineto after moveto
      {"m1 2 4 0 0 4", {{1, 2}, {5, 2}, {5, 6}}, false},        // relative implicit lineto
      {"M1,2L5,2,5,6", {{1, 2}, {5, 2}, {5, 6}}, false},        // commas, repeated L
      {"M0 0H4V4H0Z", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true},  // closed square
      {"M0 0L4 0L4 4L0 0Z", {{0, 0}, {4, 0}, {4, 4}}, true},    // repeated start dropped
      {"M-1-2L.5.5", {{-1, -2}, {0.5f, 0.5f}}, false},           // compact numbers
      {"M1e1 0L2E-1 1.5e+1", {{10, 0}, {0.2f, 15}}, false},     // exponents
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    auto subs = parse(c.d);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].closed, c.closed);
    ASSERT_EQ(subs[0].points.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) expectNear(subs[0].points[i], c.want[i]);
  }
}

TEST(SvgPath, SubpathsAndCloseReturnToStart) {
  auto subs = parse("M0 0L2 0M5 5l1 1z l0 3");
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(subs[0].points, (Pts{{0, 0}, {2, 0}}));
  EXPECT_EQ(subs[1].points, (Pts{{5, 5}, {6, 6}}));
  EXPECT_TRUE(subs[1].closed);
  // After Z the current point is the subpath's start, so the relative line starts at 5,5.
  EXPECT_EQ(subs[2].points, (Pts{{5, 5}, {5, 8}}));
  // A lone moveto draws nothing.
  EXPECT_TRUE(parse("M3 3").empty());
}

TEST(SvgPath, CurvesPassThroughTheirEndsAndMidpoints) {
  // Cubic: the midpoint of (0,0) (0,10) (10,10) (10,0) is (5, 7.5).
  for (const char* d : {"M0 0C0 10 10 10 10 0", "m0 0c0 10 10 10 10 0"}) {
    SCOPED_TRACE(d);
    auto subs = parse(d);
    ASSERT_EQ(subs.size(), 1u);
    const Pts& p = subs[0].points;
    ASSERT_GE(p.size(), 5u);
    expectNear(p.front(), {0, 0});
    expectNear(p.back(), {10, 0});
    float best = 1e9f;
    for (const PathPoint& q : p) best = std::min(best, std::hypot(q.x - 5, q.y - 7.5f));
    EXPECT_LT(best, 0.5f);
    for (const PathPoint& q : p) EXPECT_LE(q.y, 7.5f + 1e-3f);
  }
  // Quadratic: the midpoint of (0,0) (5,10) (10,0) is (5,5).
  auto q = parse("M0 0q5 10 10 0");
  ASSERT_EQ(q.size(), 1u);
  expectNear(q[0].points.back(), {10, 0});
  bool nearMid = false;
  for (const PathPoint& p : q[0].points) nearMid |= std::hypot(p.x - 5, p.y - 5) < 0.3f;
  EXPECT_TRUE(nearMid);
  // A curve continues from the end of the previous one (relative to it).
  auto chain = parse("M0 0c0 1 1 1 1 0c0 1 1 1 1 0");
  expectNear(chain[0].points.back(), {2, 0});
}

// Every point of an arc lies on its circle.
void expectOnCircle(const Pts& pts, PathPoint c, float r) {
  for (const PathPoint& p : pts) EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), r, 0.02f);
}

TEST(SvgPath, ArcsFollowFlagsAndScaleTooSmallRadii) {
  // From (0,0) to (10,0) with radius 5: a half circle around (5,0). With y pointing down a
  // positive sweep turns clockwise on screen, so from the left end it passes the top (y = -5).
  auto up = parse("M0 0A5 5 0 0 1 10 0");
  ASSERT_EQ(up.size(), 1u);
  expectNear(up[0].points.back(), {10, 0});
  expectOnCircle(up[0].points, {5, 0}, 5);
  for (const PathPoint& p : up[0].points) EXPECT_LE(p.y, 1e-3f);
  auto down = parse("M0 0a5 5 0 0 0 10 0");
  for (const PathPoint& p : down[0].points) EXPECT_GE(p.y, -1e-3f);
  // Radius 1 cannot span 10: it is scaled up to 5, the same half circle.
  auto scaled = parse("M0 0A1 1 0 0 1 10 0");
  expectOnCircle(scaled[0].points, {5, 0}, 5);
  // Large-arc flag: a quarter-circle chord, short and long way round, radius 10 around (10,10)
  // or (0,0).
  auto small = parse("M0 10A10 10 0 0 1 10 0");
  auto large = parse("M0 10A10 10 0 1 1 10 0");
  expectOnCircle(small[0].points, {10, 10}, 10);
  expectOnCircle(large[0].points, {0, 0}, 10);
  EXPECT_GT(large[0].points.size(), small[0].points.size());
  // Compact flags ("0110") and a zero radius (a straight line).
  auto compact = parse("M0 10a10 10 0 0110-10");
  expectNear(compact[0].points.back(), {10, 0});
  EXPECT_EQ(parse("M0 0A0 5 0 0 1 10 0")[0].points, (Pts{{0, 0}, {10, 0}}));
  // A rotated ellipse still ends exactly at the end point.
  auto rotated = parse("M2 3A8 4 30 1 0 14 9");
  expectNear(rotated[0].points.back(), {14, 9});
}

TEST(SvgPath, CirclesAndRects) {
  SubPath c = circlePath(12, 12, 9);
  EXPECT_TRUE(c.closed);
  EXPECT_GE(c.points.size(), 12u);
  expectOnCircle(c.points, {12, 12}, 9);
  SubPath r = rectPath(1, 2, 10, 4);
  EXPECT_EQ(r.points, (Pts{{1, 2}, {11, 2}, {11, 6}, {1, 6}}));
  // Rounded corners stay inside the rectangle, and the radius is clamped to half the short side.
  SubPath rr = rectPath(0, 0, 10, 4, 5);
  for (const PathPoint& p : rr.points) {
    EXPECT_GE(p.x, -1e-3f);
    EXPECT_LE(p.x, 10 + 1e-3f);
    EXPECT_GE(p.y, -1e-3f);
    EXPECT_LE(p.y, 4 + 1e-3f);
  }
}

TEST(SvgPath, BrokenPathsFailWithPosition) {
  struct Case {
    const char* d;
    const char* error;
  } cases[] = {
      {"M0 0 S1 1 2 2", "unsupported command 'S' at 5"},
      {"0 0 L1 1", "path must start with a command, found '0' at 0"},
      {"M0 0 L1", "expected a number at 7"},
      {"M0 0 A5 5 0 2 1 10 0", "expected an arc flag (0 or 1) at 12"},
      {"M0 0 Lx 1", "expected a number at 6"},
      {"M0 0 Z 3", "unexpected '3' after Z at 7"},
      {"M1e999 0", "number out of range at 1"},
  };
  for (const Case& c : cases) {
    auto r = parseSvgPath(c.d);
    ASSERT_FALSE(r.ok()) << c.d;
    EXPECT_EQ(r.error(), c.error) << c.d;
  }
  EXPECT_TRUE(parseSvgPath("").ok());
}

}  // namespace
}  // namespace ui

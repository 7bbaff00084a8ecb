// A parser for the small SVG path subset our line icons are written in: M L H V C Q A Z in absolute
// and relative forms, with implicit repeats, compact numbers ("1.5.5", "-1-2") and compact arc flags.
// Curves and arcs are flattened to points, so drawing is polylines and convex fills. Pure functions;
// any thread. Called by the icon table once at start and by tests.
#pragma once
#include <string_view>
#include <vector>

#include "util/result.h"

namespace ui {

struct PathPoint {
  float x = 0, y = 0;
  friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

// One continuous run of points; closed when it ended with Z (the last point does not repeat the
// first).
struct SubPath {
  std::vector<PathPoint> points{};
  bool closed = false;
};

struct FlattenOptions {
  // Largest length, in path units, of one segment of a flattened curve or arc.
  float segmentLength = 0.75f;
};

// Parses path data. Errors name the offending character and its byte offset, e.g.
// "unsupported command 'S' at 4" or "expected a number at 7".
util::Result<std::vector<SubPath>> parseSvgPath(std::string_view d, FlattenOptions opts = {});

// A full circle as a closed sub-path.
SubPath circlePath(float cx, float cy, float r, FlattenOptions opts = {});
// A rectangle as a closed sub-path; rx > 0 rounds its corners (clamped to half the shorter side).
SubPath rectPath(float x, float y, float w, float h, float rx = 0, FlattenOptions opts = {});

}  // namespace ui

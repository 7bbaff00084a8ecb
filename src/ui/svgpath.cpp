/*
 * Turns SVG path data into flattened point lists, and builds circles and rectangles directly as
 * closed sub-paths. A single-use Parser walks the string once: run reads command letters, step
 * consumes each command's argument groups and appends points through lineTo, and flush moves the
 * open sub-path to the output when a moveto, a Z or the end of input arrives. The current point,
 * the sub-path start and the open sub-path are shared across these calls, so the order of commands
 * in the text decides every coordinate. Curves and arcs become straight segments whose count
 * segmentsFor derives from the FlattenOptions length.
 */
#include "svgpath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/format.h"

namespace ui {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// The count is length over step, rounded up and kept within 2..128, with the step floored at 0.01.
// Example: length 3 at step 0.75 gives 4; length 1000 gives 1334, clamped to 128.
int segmentsFor(float length, const FlattenOptions& opts) {
  float step = opts.segmentLength > 0.01f ? opts.segmentLength : 0.01f;
  int n = int(std::ceil(length / step));
  return std::clamp(n, 2, 128);
}

float dist(PathPoint a, PathPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

class Parser {
 public:
  Parser(std::string_view d, FlattenOptions opts) : d_(d), opts_(opts) {}

  // cmd holds the last command letter so that bare numbers repeat it; 0 means no command has been
  // seen yet.
  util::Result<std::vector<SubPath>> run() {
    char cmd = 0;
    while (true) {
      skipSeparators();
      if (pos_ >= d_.size()) break;
      char c = d_[pos_];
      if (std::isalpha(static_cast<unsigned char>(c))) {
        // Other letters, such as S or T, fail here with their byte offset.
        if (!std::strchr("MmLlHhVvCcQqAaZz", c)) {
          return util::fail(util::format("unsupported command '%s' at %d", std::string(1, c), pos_));
        }
        cmd = c;
        ++pos_;
      } else if (cmd == 0) {
        return util::fail(util::format("path must start with a command, found '%s' at 0",
                                       std::string(1, c)));
      } else if (cmd == 'Z' || cmd == 'z') {
        return util::fail(util::format("unexpected '%s' after Z at %d", std::string(1, c), pos_));
      }
      // A command letter followed by its arguments; the same command repeats while numbers follow.
      if (!step(cmd)) return util::fail(error_);
      // After a moveto, further coordinate pairs are implicit linetos.
      if (cmd == 'M') cmd = 'L';
      if (cmd == 'm') cmd = 'l';
    }
    // The end of input ends the open sub-path just as a new moveto would.
    flush();
    return std::move(out_);
  }

 private:
  void skipSeparators() {
    while (pos_ < d_.size() && (std::isspace(static_cast<unsigned char>(d_[pos_])) || d_[pos_] == ','))
      ++pos_;
  }

  // Reads a sign, digits with at most one dot, and then an optional exponent. "1.5.5" stops at the
  // second dot and reads 1.5, leaving ".5" for the next call.
  bool number(float* v) {
    skipSeparators();
    size_t start = pos_, i = pos_;
    if (i < d_.size() && (d_[i] == '+' || d_[i] == '-')) ++i;
    bool digits = false, dot = false;
    while (i < d_.size()) {
      char c = d_[i];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        digits = true;
      } else if (c == '.' && !dot) {
        dot = true;
      } else {
        break;
      }
      ++i;
    }
    if (!digits) {
      error_ = util::format("expected a number at %d", start);
      return false;
    }
    // An e not followed by digits is left unread, so the number ends before it.
    if (i < d_.size() && (d_[i] == 'e' || d_[i] == 'E')) {
      size_t j = i + 1;
      if (j < d_.size() && (d_[j] == '+' || d_[j] == '-')) ++j;
      if (j < d_.size() && std::isdigit(static_cast<unsigned char>(d_[j]))) {
        while (j < d_.size() && std::isdigit(static_cast<unsigned char>(d_[j]))) ++j;
        i = j;
      }
    }
    // strtof gets a terminated copy of exactly the scanned extent, because the view need not end
    // there.
    std::string text(d_.substr(start, i - start));
    *v = std::strtof(text.c_str(), nullptr);
    // Literals too large for float, such as 1e99, become infinity and are rejected.
    if (!std::isfinite(*v)) {
      error_ = util::format("number out of range at %d", start);
      return false;
    }
    pos_ = i;
    return true;
  }

  // Exactly one character is read, so compact flags like "11" inside an arc give two flags with no
  // separator.
  bool flag(bool* v) {
    skipSeparators();
    if (pos_ < d_.size() && (d_[pos_] == '0' || d_[pos_] == '1')) {
      *v = d_[pos_] == '1';
      ++pos_;
      return true;
    }
    error_ = util::format("expected an arc flag (0 or 1) at %d", pos_);
    return false;
  }

  // True when another argument group follows (a number starts at the next non-separator).
  bool moreNumbers() {
    skipSeparators();
    if (pos_ >= d_.size()) return false;
    char c = d_[pos_];
    // A leading dot counts, so ".5" after a group continues the repeat.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }

  // An empty sub-path, as after Z, is seeded with the current point so the first line has a start;
  // equal consecutive points are skipped, so zero-length segments add nothing.
  void lineTo(PathPoint p) {
    if (cur_.points.empty()) cur_.points.push_back(cur_pt_);
    if (!(cur_.points.back() == p)) cur_.points.push_back(p);
    cur_pt_ = p;
  }

  void flush() {
    // A lone moveto draws nothing and is dropped.
    if (cur_.points.size() >= 2) out_.push_back(cur_);
    cur_ = SubPath{};
  }

  bool step(char cmd) {
    // Lower case means relative coordinates; up picks the case in the switch below.
    bool rel = std::islower(static_cast<unsigned char>(cmd));
    char up = char(std::toupper(static_cast<unsigned char>(cmd)));
    // Z on an empty sub-path only moves the pen; in every case the pen returns to the last moveto
    // point.
    if (up == 'Z') {
      if (!cur_.points.empty()) {
        // Drop a last point that repeats the start: closing draws that edge.
        if (cur_.points.size() > 1 && cur_.points.back() == cur_.points.front()) cur_.points.pop_back();
        cur_.closed = true;
        flush();
      }
      cur_pt_ = start_;
      return true;
    }
    do {
      // For relative commands the base is refreshed for each repeated group, so "l1 0 1 0"
      // advances 2 units in x.
      PathPoint base = rel ? cur_pt_ : PathPoint{0, 0};
      switch (up) {
        case 'M': {
          float x, y;
          // A new moveto first ends the previous sub-path, which flush drops if it has fewer than
          // two points.
          if (!number(&x) || !number(&y)) return false;
          flush();
          cur_pt_ = start_ = {base.x + x, base.y + y};
          cur_.points.push_back(cur_pt_);
          // Following pairs are linetos, handled by the caller switching the command.
          return true;
        }
        case 'L': {
          float x, y;
          if (!number(&x) || !number(&y)) return false;
          lineTo({base.x + x, base.y + y});
          break;
        }
        case 'H': {
          float x;
          if (!number(&x)) return false;
          // H and V take the base on one axis only; the other coordinate stays the current
          // point's.
          lineTo({(rel ? cur_pt_.x : 0) + x, cur_pt_.y});
          break;
        }
        case 'V': {
          float y;
          if (!number(&y)) return false;
          lineTo({cur_pt_.x, (rel ? cur_pt_.y : 0) + y});
          break;
        }
        case 'C': {
          float v[6];
          for (float& f : v)
            if (!number(&f)) return false;
          PathPoint p0 = cur_pt_, p1{base.x + v[0], base.y + v[1]}, p2{base.x + v[2], base.y + v[3]},
                    p3{base.x + v[4], base.y + v[5]};
          // The control polygon is never shorter than the curve, so its length serves as the
          // length estimate for the segment count.
          int n = segmentsFor(dist(p0, p1) + dist(p1, p2) + dist(p2, p3), opts_);
          for (int i = 1; i <= n; ++i) {
            float t = float(i) / float(n), u = 1 - t;
            float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
            // The final sample is the exact end point rather than an evaluated one, so rounding
            // cannot leave a gap before the next command.
            lineTo(i == n ? p3
                          : PathPoint{a * p0.x + b * p1.x + c * p2.x + e * p3.x,
                                      a * p0.y + b * p1.y + c * p2.y + e * p3.y});
          }
          break;
        }
        case 'Q': {
          float v[4];
          for (float& f : v)
            if (!number(&f)) return false;
          PathPoint p0 = cur_pt_, p1{base.x + v[0], base.y + v[1]}, p2{base.x + v[2], base.y + v[3]};
          int n = segmentsFor(dist(p0, p1) + dist(p1, p2), opts_);
          for (int i = 1; i <= n; ++i) {
            float t = float(i) / float(n), u = 1 - t;
            lineTo(i == n ? p2
                          : PathPoint{u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                                      u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
          }
          break;
        }
        case 'A': {
          float rx, ry, rot, x, y;
          bool large, sweep;
          // The arguments are both radii, the x-axis rotation in degrees, the large-arc and sweep
          // flags, then the end point.
          if (!number(&rx) || !number(&ry) || !number(&rot) || !flag(&large) || !flag(&sweep) ||
              !number(&x) || !number(&y))
            return false;
          arcTo(rx, ry, rot, large, sweep, {base.x + x, base.y + y});
          break;
        }
      }
    } while (moreNumbers());
    return true;
  }

  // Endpoint arc to centre form, then flattened (the conversion of the SVG implementation notes).
  void arcTo(float rx, float ry, float rotDeg, bool large, bool sweep, PathPoint end) {
    PathPoint start = cur_pt_;
    // An arc back to its own start draws nothing, and zero radii below reduce the arc to a
    // straight line.
    if (start == end) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
      lineTo(end);
      return;
    }
    double phi = double(rotDeg) * kPi / 180.0, cs = std::cos(phi), sn = std::sin(phi);
    double dx = (start.x - end.x) / 2.0, dy = (start.y - end.y) / 2.0;
    double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
    // A lambda above 1 means the radii cannot reach the end point, and scaling both by
    // sqrt(lambda) makes the ellipse just span the chord. Example: unrotated, from (0,0) to (4,0)
    // with radii 1: x1 is -2, lambda is 4, so both radii become 2.
    double lambda = (x1 * x1) / (double(rx) * rx) + (y1 * y1) / (double(ry) * ry);
    double Rx = rx, Ry = ry;
    if (lambda > 1) {
      Rx *= std::sqrt(lambda);
      Ry *= std::sqrt(lambda);
    }
    double num = Rx * Rx * Ry * Ry - Rx * Rx * y1 * y1 - Ry * Ry * x1 * x1;
    double den = Rx * Rx * y1 * y1 + Ry * Ry * x1 * x1;
    // den is zero only when x1 and y1 are both zero. Clamping num/den at 0 absorbs rounding after
    // the scaling, and the flags then choose which of the two centres is used.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (large == sweep) coef = -coef;
    double cxp = coef * Rx * y1 / Ry, cyp = -coef * Ry * x1 / Rx;
    double cx = cs * cxp - sn * cyp + (start.x + end.x) / 2.0;
    double cy = sn * cxp + cs * cyp + (start.y + end.y) / 2.0;
    // The signed angle from u to v, in the range -pi to pi.
    auto angle = [](double ux, double uy, double vx, double vy) {
      return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double t1 = angle(1, 0, (x1 - cxp) / Rx, (y1 - cyp) / Ry);
    double dt = angle((x1 - cxp) / Rx, (y1 - cyp) / Ry, (-x1 - cxp) / Rx, (-y1 - cyp) / Ry);
    // dt is forced into the direction the sweep flag asks for, adding or removing a full turn when
    // the raw angle points the other way.
    if (!sweep && dt > 0) dt -= 2 * kPi;
    if (sweep && dt < 0) dt += 2 * kPi;
    // Arc length is estimated as the sweep angle times the larger radius.
    int n = segmentsFor(float(std::fabs(dt) * std::max(Rx, Ry)), opts_);
    for (int i = 1; i <= n; ++i) {
      if (i == n) {
        lineTo(end);
        break;
      }
      double t = t1 + dt * i / n;
      lineTo({float(cx + Rx * std::cos(t) * cs - Ry * std::sin(t) * sn),
              float(cy + Rx * std::cos(t) * sn + Ry * std::sin(t) * cs)});
    }
  }

  std::string_view d_;
  FlattenOptions opts_;
  size_t pos_ = 0;
  std::string error_;
  PathPoint cur_pt_, start_;
  SubPath cur_;
  std::vector<SubPath> out_;
};

}  // namespace

util::Result<std::vector<SubPath>> parseSvgPath(std::string_view d, FlattenOptions opts) {
  return Parser(d, opts).run();
}

// At least 12 points are used however small the circle; the point at angle 2 pi is not repeated
// because the sub-path is closed.
SubPath circlePath(float cx, float cy, float r, FlattenOptions opts) {
  SubPath sp;
  sp.closed = true;
  r = std::fabs(r);
  int n = std::max(12, segmentsFor(2 * kPi * r, opts));
  for (int i = 0; i < n; ++i) {
    float t = 2 * kPi * float(i) / float(n);
    sp.points.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return sp;
}

SubPath rectPath(float x, float y, float w, float h, float rx, FlattenOptions opts) {
  SubPath sp;
  sp.closed = true;
  // Negative widths and heights are accepted, and the radius is limited to half the shorter
  // absolute side.
  rx = std::clamp(rx, 0.0f, std::min(std::fabs(w), std::fabs(h)) / 2);
  if (rx <= 0) {
    sp.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    return sp;
  }
  // Each corner gets n+1 points from its start angle to its end angle, with at least 2 segments
  // per corner.
  int n = std::max(2, segmentsFor(kPi * rx / 2, opts));
  // Corner centres clockwise from the top-right, each swept through a quarter turn.
  const PathPoint centres[4] = {{x + w - rx, y + rx}, {x + w - rx, y + h - rx}, {x + rx, y + h - rx},
                                {x + rx, y + rx}};
  for (int c = 0; c < 4; ++c) {
    // Start angles step by a quarter turn: -pi/2 for the top-right corner, then 0, pi/2 and pi,
    // tracing the corners in the same order as centres.
    float a0 = -kPi / 2 + float(c) * kPi / 2;
    for (int i = 0; i <= n; ++i) {
      float t = a0 + (kPi / 2) * float(i) / float(n);
      sp.points.push_back({centres[c].x + rx * std::cos(t), centres[c].y + rx * std::sin(t)});
    }
  }
  return sp;
}

}  // namespace ui

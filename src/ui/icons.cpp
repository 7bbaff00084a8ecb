// The built-in icon table and the icon painter. Every built-in is drawn on a 24 x 24 grid with a
// 2-unit margin, round caps, and filled parts only where a solid reads better (run, stop, dots).
#include "ui/icons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "util/log.h"

namespace ui {

// Stores only a view of the path text, not a copy, so the text must outlive the part until
// buildIcon parses it; the literals in sources() have static storage.
IconPart path(std::string_view d, Paint paint) {
  IconPart p;
  p.kind = IconPart::Kind::Path;
  p.paint = paint;
  p.d = d;
  return p;
}

// Packs the circle into the shared fields: centre in x and y, radius in w. h and r stay 0, and
// buildIcon passes x, y and w to circlePath.
IconPart circle(float cx, float cy, float r, Paint paint) {
  IconPart p;
  p.kind = IconPart::Kind::Circle;
  p.paint = paint;
  p.x = cx;
  p.y = cy;
  p.w = r;
  return p;
}

// The corner radius goes into r, which buildIcon hands to rectPath together with x, y, w and h.
IconPart rect(float x, float y, float w, float h, float radius, Paint paint) {
  IconPart p;
  p.kind = IconPart::Kind::Rect;
  p.paint = paint;
  p.x = x;
  p.y = y;
  p.w = w;
  p.h = h;
  p.r = radius;
  return p;
}

namespace {

using P = Paint;
// Short name so filled parts in the table read as path(d, F); every part without it keeps the
// default Stroke.
constexpr P F = P::Fill;

// One table entry: the name and the parts buildIcon turns into shapes. The name views a literal
// and registry() copies it into a std::string key.
struct Source {
  std::string_view name;
  std::vector<IconPart> parts;
};

// The workbench's 28 line icons first, in their documented order, then the toolkit's own.
const std::vector<Source>& sources() {
  // Built on the first call as a function-local static. The first 28 entries must keep the names
  // and order of kLineIcons, which repeats them by hand, so a renamed or moved entry has to change
  // in both lists.
  static const std::vector<Source> s = {
      {"folder", {path("M3 7A2 2 0 0 1 5 5H9.2L11.2 7.2H19A2 2 0 0 1 21 9.2V17A2 2 0 0 1 19 19H5A2 2 0 0 1 3 17Z")}},
      {"refresh", {path("M19.5 12A7.5 7.5 0 1 1 17.3 6.7"), path("M13.6 6.7H17.3V3")}},
      {"collapse", {path("M7 4L12 9L17 4"), path("M7 20L12 15L17 20")}},
      {"expand", {path("M7 9L12 4L17 9"), path("M7 15L12 20L17 15")}},
      {"plus", {path("M12 5V19M5 12H19")}},
      {"outline", {path("M4 6H16"), path("M8 12H20"), path("M8 18H15")}},
      {"chevron", {path("M9.5 5.5L16 12L9.5 18.5")}},
      {"locate", {circle(12, 12, 7), circle(12, 12, 2.2f, F), path("M12 2.5V5M12 19V21.5M2.5 12H5M19 12H21.5")}},
      {"build", {path("M12.4 4.6L19.4 11.6L16.6 14.4L9.6 7.4Z"), path("M4.5 19.5L13 11")}},
      {"run", {path("M7.5 4.8L19 12L7.5 19.2Z", F)}},
      {"test", {path("M9 3.5H15M10.2 3.5V9.5L5 18.3A1.5 1.5 0 0 0 6.3 20.5H17.7A1.5 1.5 0 0 0 19 18.3L13.8 9.5V3.5"),
                path("M7.6 15H16.4")}},
      {"stop", {rect(6.5f, 6.5f, 11, 11, 1.5f, F)}},
      {"clear", {path("M4 6.5H20"), path("M9.5 6.5V4.5A1 1 0 0 1 10.5 3.5H13.5A1 1 0 0 1 14.5 4.5V6.5"),
                 path("M6 6.5L7 19.3A1.6 1.6 0 0 0 8.6 20.8H15.4A1.6 1.6 0 0 0 17 19.3L18 6.5"),
                 path("M10 10.5V16.8M14 10.5V16.8")}},
      {"hide", {path("M6 9L12 15L18 9")}},
      {"panel", {rect(3, 4, 18, 16, 2), path("M3 14.5H21")}},
      {"continue", {path("M6 5V19"), path("M10 5.2L20 12L10 18.8Z", F)}},
      {"over", {path("M5 13A7 7 0 0 1 19 13"), path("M16 10.3L19 13.3L21.8 10.1"), circle(12, 18.5f, 2, F)}},
      {"into", {path("M12 3.5V14.5"), path("M7.5 10L12 14.5L16.5 10"), path("M5 20H19")}},
      {"out", {path("M12 15.5V4.5"), path("M7.5 9L12 4.5L16.5 9"), path("M5 20H19")}},
      {"close", {path("M6.5 6.5L17.5 17.5M17.5 6.5L6.5 17.5")}},
      {"error", {circle(12, 12, 9), path("M12 7.5V13"), circle(12, 16.3f, 1.1f, F)}},
      {"warning", {path("M10.3 4.4A2 2 0 0 1 13.7 4.4L21 17.2A2 2 0 0 1 19.3 20.2H4.7A2 2 0 0 1 3 17.2Z"),
                   path("M12 9.5V13.5"), circle(12, 16.6f, 1.05f, F)}},
      {"debug", {rect(8, 8.5f, 8, 12, 4), path("M9.6 8.6A2.4 2.4 0 0 1 14.4 8.6"), path("M12 12V20"),
                 path("M8 13H4.5M16 13H19.5M8.2 17L5 18.8M15.8 17L19 18.8M8.6 10L5.5 7.8M15.4 10L18.5 7.8"),
                 path("M10.4 6.5L9 4.2M13.6 6.5L15 4.2")}},
      {"output", {path("M4 6.5H20"), path("M4 12H16"), path("M4 17.5H11")}},
      {"terminal", {rect(3, 4, 18, 16, 2), path("M7 9.5L10 12L7 14.5"), path("M12.5 15H17")}},
      {"breakpoint", {circle(12, 12, 6, F)}},
      {"coverage", {path("M4 20H20"), path("M7 20V13M12 20V6M17 20V10")}},
      {"search", {circle(10.5f, 10.5f, 6.5f), path("M15.3 15.3L20 20")}},
      // The toolkit's own: dialogs, check boxes, the file browser.
      {"info", {circle(12, 12, 9), path("M12 11V16.5"), circle(12, 7.7f, 1.1f, F)}},
      {"question", {circle(12, 12, 9), path("M9.6 9.4A2.5 2.5 0 1 1 13.1 11.7C12.4 12.1 12 12.6 12 13.4V13.9"),
                    circle(12, 16.8f, 1.05f, F)}},
      {"check", {path("M5 12.5L10 17.5L19 7")}},
      {"file", {path("M7 3.5H13.5L18.5 8.5V19A1.5 1.5 0 0 1 17 20.5H7A1.5 1.5 0 0 1 5.5 19V5A1.5 1.5 0 0 1 7 3.5Z"),
                path("M13.5 3.5V8.5H18.5")}},
      {"up", {path("M12 19V5"), path("M6.5 10.5L12 5L17.5 10.5")}},
      {"home", {path("M4 11L12 4L20 11"), path("M6 9.5V19A1 1 0 0 0 7 20H17A1 1 0 0 0 18 19V9.5"),
                path("M10 20V14.5H14V20")}},
  };
  return s;
}

// lineIconNames returns this list without consulting the registry, so a name here whose path
// failed to parse is still listed while findIcon returns null for it.
constexpr std::string_view kLineIcons[] = {
    "folder", "refresh", "collapse", "expand", "plus",  "outline",  "chevron",  "locate", "build",    "run",
    "test",   "stop",    "clear",    "hide",   "panel", "continue", "over",     "into",   "out",      "close",
    "error",  "warning", "debug",    "output", "terminal", "breakpoint", "coverage", "search"};

// Built lazily: the first findIcon, iconNames or addIcon runs the lambda and parses every built-in
// at once. std::less<> makes the map transparent, so find can take a string_view without building
// a std::string.
std::map<std::string, Icon, std::less<>>& registry() {
  static std::map<std::string, Icon, std::less<>> icons = [] {
    std::map<std::string, Icon, std::less<>> m;
    for (const Source& s : sources()) {
      auto icon = buildIcon(std::string(s.name), s.parts);
      // A built-in that fails to parse is logged and skipped, so one bad entry doesn't stop the
      // rest from loading.
      if (!icon) {
        util::logf("图标 %s 解析失败: %v", s.name, icon.error());
        continue;
      }
      // emplace keeps the first entry on a duplicate name; addIcon uses insert_or_assign instead,
      // so an added icon replaces a built-in of the same name.
      m.emplace(std::string(s.name), std::move(*icon));
    }
    return m;
  }();
  return icons;
}

// Positive for clockwise order on screen (y grows downward).
float signedArea(const std::vector<ImVec2>& pts) {
  float a = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    // The modulo wraps the last point back to the first, so the closing edge is counted.
    const ImVec2 &p = pts[i], &q = pts[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

}  // namespace

// Each part becomes one IconShape carrying the part's paint; a path may give several subpaths, a
// circle or rect exactly one. The first path that fails to parse aborts the whole icon with the
// parser's error, so no partial icon is returned. grid is only stored here; drawIcon divides by
// it.
util::Result<Icon> buildIcon(std::string name, std::span<const IconPart> parts, float grid) {
  Icon icon;
  icon.name = std::move(name);
  icon.grid = grid;
  for (const IconPart& part : parts) {
    IconShape shape;
    shape.paint = part.paint;
    switch (part.kind) {
      case IconPart::Kind::Path: {
        auto parsed = parseSvgPath(part.d);
        if (!parsed) return util::fail(parsed.error());
        shape.paths = std::move(*parsed);
        break;
      }
      case IconPart::Kind::Circle: shape.paths.push_back(circlePath(part.x, part.y, part.w)); break;
      case IconPart::Kind::Rect: shape.paths.push_back(rectPath(part.x, part.y, part.w, part.h, part.r)); break;
    }
    icon.shapes.push_back(std::move(shape));
  }
  return icon;
}

std::span<const std::string_view> lineIconNames() { return kLineIcons; }

// The map is ordered, so names come out sorted by byte order. The first call also builds the
// built-ins.
std::vector<std::string> iconNames() {
  std::vector<std::string> out;
  for (const auto& [name, _] : registry()) out.push_back(name);
  return out;
}

// The pointer refers to the map's node: std::map keeps it valid across later inserts, but addIcon
// under the same name overwrites the Icon it points to.
const Icon* findIcon(std::string_view name) {
  auto& r = registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : &it->second;
}

// The name is copied out first because icon is moved into the map in the same call, and the order
// in which the arguments are evaluated is not fixed.
void addIcon(Icon icon) {
  std::string name = icon.name;
  registry().insert_or_assign(std::move(name), std::move(icon));
}

// Fits the grid into the largest centred square of box, scaled by opts.scale, and k converts grid
// units to pixels. Example: box 32 x 20, scale 1, grid 24 gives side 20, k ≈ 0.833, ox = x + 6, oy
// = y, and a stroke of 1.6 becomes 1.33 px, above the 1.15 floor.
void drawIcon(ImDrawList* dl, const Icon& icon, const Rect& box, Color color, IconDrawOptions opts) {
  if (!dl || color.a == 0) return;
  float side = std::min(box.w, box.h) * opts.scale;
  // A zero or negative box size or scale draws nothing.
  if (side <= 0) return;
  float k = side / icon.grid;
  float ox = box.x + (box.w - side) / 2, oy = box.y + (box.h - side) / 2;
  float thick = std::max(opts.stroke * k, opts.minStrokePx);
  ImU32 col = packed(color);
  // Reused for every subpath so the buffer is allocated once per call.
  std::vector<ImVec2> pts;
  for (const IconShape& shape : icon.shapes) {
    for (const SubPath& sp : shape.paths) {
      pts.clear();
      for (const PathPoint& p : sp.points) pts.push_back(ImVec2(ox + p.x * k, oy + p.y * k));
      // A single point has no length to stroke and no area to fill.
      if (pts.size() < 2) continue;
      if (shape.paint == Paint::Fill) {
        // Anti-aliased convex fills want clockwise order.
        if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
        // Filled subpaths must be convex, as AddConvexPolyFilled assumes; a concave outline would
        // not fill as drawn.
        dl->AddConvexPolyFilled(pts.data(), int(pts.size()), col);
        continue;
      }
      dl->AddPolyline(pts.data(), int(pts.size()), col, sp.closed ? ImDrawFlags_Closed : 0, thick);
      // Round caps and joins: ImGui joins thick lines with mitres, so sharp corners and open ends
      // get a dot of the stroke's width. Gentle bends of flattened curves need none.
      float r = thick * 0.5f;
      size_t n = pts.size();
      for (size_t i = 0; i < n; ++i) {
        // Only the two endpoints of an open subpath get a cap; a closed subpath has none.
        bool end = !sp.closed && (i == 0 || i == n - 1);
        bool corner = false;
        if (!end && (sp.closed || (i > 0 && i < n - 1))) {
          const ImVec2& a = pts[(i + n - 1) % n];
          const ImVec2& b = pts[i];
          const ImVec2& c = pts[(i + 1) % n];
          ImVec2 u(b.x - a.x, b.y - a.y), v(c.x - b.x, c.y - b.y);
          float lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
          // Cosine of the turn between the incoming and outgoing edges. Below 0.9 (a turn sharper
          // than about 26 degrees) counts as a corner; a right angle gives 0. A zero-length edge
          // never counts.
          if (lu > 0 && lv > 0) corner = (u.x * v.x + u.y * v.y) / (lu * lv) < 0.9f;
        }
        // No dot is drawn below a 0.6 px radius (a stroke under 1.2 px), since it would not show;
        // 10 segments per dot.
        if ((end || corner) && r > 0.6f) dl->AddCircleFilled(pts[i], r, col, 10);
      }
    }
  }
}

// Same drawing as drawIcon; the return value only reports whether the name was found.
bool drawIconNamed(ImDrawList* dl, std::string_view name, const Rect& box, Color color, IconDrawOptions opts) {
  const Icon* icon = findIcon(name);
  if (!icon) return false;
  drawIcon(dl, *icon, box, color, opts);
  return true;
}

}  // namespace ui

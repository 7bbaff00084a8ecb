// Vector line icons: each icon is a few shapes in a 24 x 24 design grid, written as SVG path data
// (plus circles and rects), parsed once into points and drawn with ImGui's draw list at any size,
// stroked with round caps and joins or filled, tinted by one colour. The 28 named line icons of
// the workbench and a few the toolkit itself uses are built in; the app may add its own (file-type
// glyphs). Lookups and drawing are UI thread only. Called by widgets, dialogs and the app's views.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/host_types.h"
#include "ui/style.h"
#include "ui/svgpath.h"
#include "util/result.h"

struct ImDrawList;

namespace ui {

enum class Paint { Stroke, Fill };

// How an icon is written: a path, a circle or a rect, stroked or filled.
struct IconPart {
  enum class Kind { Path, Circle, Rect } kind = Kind::Path;
  Paint paint = Paint::Stroke;
  std::string_view d{};                 // Path
  float x = 0, y = 0, w = 0, h = 0;  // Circle: centre x, y and radius w; Rect: x, y, w, h
  float r = 0;                        // Rect corner radius
};
IconPart path(std::string_view d, Paint paint = Paint::Stroke);
IconPart circle(float cx, float cy, float r, Paint paint = Paint::Stroke);
IconPart rect(float x, float y, float w, float h, float radius = 0, Paint paint = Paint::Stroke);

struct IconShape {
  Paint paint = Paint::Stroke;
  std::vector<SubPath> paths{};
};

struct Icon {
  std::string name{};
  float grid = 24;  // the design box the points are in
  std::vector<IconShape> shapes{};
};

// Builds an icon from its parts; an unparsable path fails with the parser's words.
util::Result<Icon> buildIcon(std::string name, std::span<const IconPart> parts, float grid = 24);

// The 28 named line icons of the workbench, in their documented order.
std::span<const std::string_view> lineIconNames();
// Every registered icon name (built-ins and added ones), sorted.
std::vector<std::string> iconNames();

// The icon of that name, or null. Built-ins are parsed on first use; one that fails to parse is
// logged and left out.
const Icon* findIcon(std::string_view name);
// Adds or replaces an icon under its name.
void addIcon(Icon icon);

struct IconDrawOptions {
  // Stroke width in design units (24-unit grid); drawn no thinner than minStrokePx.
  float stroke = 1.6f;
  float minStrokePx = 1.15f;
  // Scale around the box centre (the press animation of icon buttons).
  float scale = 1;
};

// Draws the icon fitted into `box` (kept square, centred).
void drawIcon(ImDrawList* dl, const Icon& icon, const Rect& box, Color color, IconDrawOptions opts = {});
// Draws the named icon; false (nothing drawn) for an unknown name.
bool drawIconNamed(ImDrawList* dl, std::string_view name, const Rect& box, Color color,
                   IconDrawOptions opts = {});

}  // namespace ui

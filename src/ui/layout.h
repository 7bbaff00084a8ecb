// Layout: a per-frame flex tree. A view builds a tree of Nodes (rows, columns, boxes and leaf
// widgets), render() lays it out top-down into a rectangle and then draws it, running each leaf's
// draw function at its final rectangle (that is where clicks are reported). The line solver
// (layoutLine) is a pure function so the maths is tested without ImGui. UI thread only for render();
// the rest is plain data. Called by the widgets, the dialogs, and the app's views.
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/host_types.h"
#include "ui/style.h"

namespace ui {

enum class Axis { Row, Column };
enum class Align { Start, Center, End, Stretch };
enum class Justify { Start, Center, End, SpaceBetween };

// "Auto" for a width or height: the node's content decides.
inline constexpr float kAuto = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();
inline bool isAuto(float v) { return std::isnan(v); }

struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
  static Insets all(float v) { return {v, v, v, v}; }
  static Insets xy(float horizontal, float vertical) {
    return {vertical, horizontal, vertical, horizontal};
  }
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

struct Size {
  float w = 0, h = 0;
};

// ---- The pure line solver -------------------------------------------------------------------

// One child along a row or column, in main-axis / cross-axis terms.
struct FlexItem {
  float basis = 0;  // preferred main size
  float minMain = 0;
  float maxMain = kUnbounded;
  float grow = 0;    // share of the free space
  float shrink = 0;  // share of the overflow it gives back (down to minMain); 0 keeps its size
  float cross = 0;   // preferred cross size (ignored when stretched)
  std::optional<Align> alignSelf{};
};

struct LineStyle {
  Axis axis = Axis::Row;
  float gap = 0;
  Insets padding{};
  Align align = Align::Start;  // cross axis
  Justify justify = Justify::Start;
};

// Places the items inside `box`: padding first, then main sizes (basis plus grow shares of the free
// space, clamped to min/max; overflow taken from shrinkable items), gaps, justification and cross
// alignment. Edges are rounded to whole pixels so neighbours neither overlap nor leave a seam, and
// growing children fill the inner box exactly.
std::vector<Rect> layoutLine(const Rect& box, const LineStyle& style, std::span<const FlexItem> items);

// ---- The tree --------------------------------------------------------------------------------

// Style of one node: its own size wishes and, for containers, how it lays out its children, plus
// the box it paints behind its content.
struct Box {
  float width = kAuto, height = kAuto;  // fixed size; kAuto lets the content decide
  float minWidth = 0, minHeight = 0;
  float grow = 0, shrink = 0;
  std::optional<Align> alignSelf{};
  // Containers.
  float gap = 0;
  Insets padding{};
  Align align = Align::Start;
  Justify justify = Justify::Start;
  // Painting: a transparent colour (alpha 0) paints nothing.
  Color background{0, 0, 0, 0};
  Color border{0, 0, 0, 0};
  float borderWidth = 1;
  float radius = 0;
  bool shadow = false;  // a soft shadow under the box (menus, dialogs)
  bool clip = false;    // clip children to the box
};

struct Node {
  Axis axis = Axis::Column;
  Box box{};
  std::vector<Node> children{};
  // Leaves: the content size given the widest it may be (kUnbounded when free). Containers leave
  // it empty and are measured from their children.
  std::function<Size(float maxWidth)> measure{};
  // Runs at draw time with the node's final rectangle (inside padding for leaves), after the box
  // is painted and before the children are drawn.
  std::function<void(const Rect&)> draw{};
  // A stable id for ImGui (pushed while drawing this node); empty uses the child index.
  std::string key{};
  // Probe record of the box itself: its role ("box" when empty and the box paints something).
  std::string role{};
  // Filled by layoutTree.
  Rect rect{};
};

// Builders that read like a description: row({.gap = 8}, {a, b, c}).
Node row(Box box, std::vector<Node> children);
Node column(Box box, std::vector<Node> children);
// A box that holds one child (or none): for backgrounds, borders and padding.
Node box(Box box, std::optional<Node> child = std::nullopt);
// Flexible empty space (grow 1 by default), or a fixed gap.
Node spacer(float grow = 1);
Node gapOf(float pixels);
// A leaf with its own measure and draw.
Node leaf(Box box, std::function<Size(float)> measure, std::function<void(const Rect&)> draw);

// Measures a node: its outer size when given at most maxWidth (kUnbounded when free).
Size measureNode(const Node& node, float maxWidth);
// Lays the tree out into `area` (the root fills it). Pure: no ImGui.
void layoutTree(Node& root, const Rect& area);
// Lays out and draws into `area` of the current ImGui window.
void render(Node& root, const Rect& area);
// Draws an already laid out tree (used by layers that lay out first to place themselves).
void drawTree(Node& root);

// Rounds to whole pixels the way the solver does (half away from zero).
inline float snap(float v) { return std::round(v); }

}  // namespace ui

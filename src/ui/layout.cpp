// The flex line solver and the tree's measure and layout passes. No ImGui here: drawing is in
// layout_draw.cpp.
#include "ui/layout.h"

#include <algorithm>

namespace ui {
namespace {

// The max is applied first and the min last, so the min wins when they conflict: minMain 50 with
// maxMain 30 gives 50.
float clampMain(float v, const FlexItem& it) {
  return std::max(it.minMain, std::min(v, it.maxMain));
}

// Hands `free` pixels out by weight; items that hit their limit are frozen and the rest is shared
// again among the others, so a capped item never swallows space it cannot use.
void distribute(std::vector<float>& sizes, std::span<const FlexItem> items, float free, bool growing) {
  std::vector<bool> frozen(items.size(), false);
  for (int round = 0; round < int(items.size()) + 1 && std::fabs(free) > 1e-4f; ++round) {
    float total = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (frozen[i]) continue;
      float w = growing ? items[i].grow : items[i].shrink * std::max(items[i].basis, 1.0f);
      if (w > 0) total += w;
    }
    // No unfrozen item has a positive weight, so the rest of the free space stays unused.
    if (total <= 0) return;
    float handed = 0;
    bool froze = false;
    for (size_t i = 0; i < items.size(); ++i) {
      if (frozen[i]) continue;
      float w = growing ? items[i].grow : items[i].shrink * std::max(items[i].basis, 1.0f);
      if (w <= 0) continue;
      float want = sizes[i] + free * w / total;
      float got = clampMain(want, items[i]);
      if (got != want) {
        frozen[i] = true;
        froze = true;
      }
      handed += got - sizes[i];
      sizes[i] = got;
    }
    free -= handed;
    // Nothing hit a limit this round, so all the free space has been placed.
    if (!froze) return;
  }
}

}  // namespace

// Sizes start at each item's clamped basis. Free space (the inner main size minus sizes and gaps)
// is given out by grow weight, or taken back by shrink weight when negative. What is left after
// clamping goes to justify. An infinite main size skips distribution, so items keep their basis.
std::vector<Rect> layoutLine(const Rect& box, const LineStyle& style, std::span<const FlexItem> items) {
  const bool isRow = style.axis == Axis::Row;
  Rect inner{box.x + style.padding.left, box.y + style.padding.top,
             std::max(0.0f, box.w - style.padding.horizontal()),
             std::max(0.0f, box.h - style.padding.vertical())};
  const float mainStart = isRow ? inner.x : inner.y;
  const float crossStart = isRow ? inner.y : inner.x;
  const float mainAvail = isRow ? inner.w : inner.h;
  const float crossAvail = isRow ? inner.h : inner.w;
  const size_t n = items.size();
  const float gaps = n > 1 ? style.gap * float(n - 1) : 0;

  std::vector<float> sizes(n);
  float used = gaps;
  for (size_t i = 0; i < n; ++i) {
    sizes[i] = clampMain(items[i].basis, items[i]);
    used += sizes[i];
  }
  if (std::isfinite(mainAvail)) {
    float free = mainAvail - used;
    if (free > 0) distribute(sizes, items, free, true);
    else if (free < 0) distribute(sizes, items, free, false);
  }
  float total = gaps;
  for (float s : sizes) total += s;
  float remaining = std::isfinite(mainAvail) ? std::max(0.0f, mainAvail - total) : 0;

  float pos = mainStart, gap = style.gap;
  switch (style.justify) {
    case Justify::Start: break;
    case Justify::Center: pos += remaining / 2; break;
    case Justify::End: pos += remaining; break;
    case Justify::SpaceBetween:
      // Example: 3 items, 20 px remaining, gap 4: the gap becomes 14.
      if (n > 1) gap += remaining / float(n - 1);
      else pos += 0;
      break;
  }

  // Items that fill the line end exactly on its inner edge, whatever the float sums say.
  const bool fills = std::isfinite(mainAvail) && std::fabs(total - mainAvail) < 0.01f;
  std::vector<Rect> out(n);
  // Positions accumulate in double and each edge is snapped on its own, so rounding does not drift
  // along a long line; with gap 0, one item's end and the next item's start snap from the same
  // value.
  double at = pos;
  for (size_t i = 0; i < n; ++i) {
    float m0 = snap(float(at)), m1 = snap(float(at + sizes[i]));
    if (fills && i + 1 == n) m1 = snap(mainStart + mainAvail);
    at += double(sizes[i]) + gap;
    Align a = items[i].alignSelf.value_or(style.align);
    // Stretch, or an item with no finite cross size, takes the whole line; an unbounded line then
    // falls back to 0.
    float c = a == Align::Stretch || !std::isfinite(items[i].cross) ? crossAvail : items[i].cross;
    if (!std::isfinite(c)) c = 0;
    float off = 0;
    if (a == Align::Center) off = (crossAvail - c) / 2;
    else if (a == Align::End) off = crossAvail - c;
    if (!std::isfinite(off)) off = 0;
    float c0 = snap(crossStart + off), c1 = snap(crossStart + off + c);
    // Main and cross are swapped back into x and y for a column.
    out[i] = isRow ? Rect{m0, c0, m1 - m0, c1 - c0} : Rect{c0, m0, c1 - c0, m1 - m0};
  }
  return out;
}

// ---- Builders --------------------------------------------------------------------------------

Node row(Box b, std::vector<Node> children) {
  Node n;
  n.axis = Axis::Row;
  n.box = b;
  n.children = std::move(children);
  return n;
}

Node column(Box b, std::vector<Node> children) {
  Node n;
  n.axis = Axis::Column;
  n.box = b;
  n.children = std::move(children);
  return n;
}

// With a child, a Start alignment becomes Stretch so the single child fills the box across.
Node box(Box b, std::optional<Node> child) {
  Node n;
  n.axis = Axis::Column;
  n.box = b;
  if (child) {
    n.children.push_back(std::move(*child));
    if (n.box.align == Align::Start) n.box.align = Align::Stretch;
  }
  return n;
}

// Zero natural size: it takes only space handed out by grow.
Node spacer(float grow) {
  Node n;
  n.box.grow = grow;
  n.measure = [](float) { return Size{0, 0}; };
  return n;
}

// Measures pixels by pixels, and the same value caps growth on either axis, so it works in rows
// and columns alike.
Node gapOf(float pixels) {
  Node n;
  n.box.width = pixels;
  n.box.height = pixels;
  n.measure = [](float) { return Size{0, 0}; };
  return n;
}

Node leaf(Box b, std::function<Size(float)> measure, std::function<void(const Rect&)> draw) {
  Node n;
  n.box = b;
  n.measure = std::move(measure);
  n.draw = std::move(draw);
  return n;
}

// ---- Measure and layout ----------------------------------------------------------------------

namespace {

// Rows measure each child unbounded for its natural width; columns measure at the column's inner
// width, so wrapping content reports its height there. An explicit width or height becomes the
// largest main size.
FlexItem itemFor(const Node& child, Axis axis, float crossLimit) {
  FlexItem it;
  const Box& b = child.box;
  it.grow = b.grow;
  it.shrink = b.shrink;
  it.alignSelf = b.alignSelf;
  if (axis == Axis::Row) {
    Size s = measureNode(child, kUnbounded);
    it.basis = s.w;
    it.minMain = b.minWidth;
    it.maxMain = isAuto(b.width) ? kUnbounded : b.width;
    it.cross = s.h;
  } else {
    Size s = measureNode(child, crossLimit);
    it.basis = s.h;
    it.minMain = b.minHeight;
    it.maxMain = isAuto(b.height) ? kUnbounded : b.height;
    it.cross = s.w;
  }
  return it;
}

std::vector<FlexItem> itemsFor(const Node& node, float innerW) {
  std::vector<FlexItem> items;
  items.reserve(node.children.size());
  for (const Node& c : node.children) items.push_back(itemFor(c, node.axis, innerW));
  return items;
}

LineStyle lineOf(const Node& node) {
  return LineStyle{node.axis, node.box.gap, node.box.padding, node.box.align, node.box.justify};
}

// A row's children may wrap text: once their widths are known, their heights are measured again
// at those widths.
void refineRowCross(const Node& node, std::vector<FlexItem>& items, const std::vector<Rect>& rects) {
  // Heights are re-measured at the solved widths, so text that wraps in a narrower slot reports
  // its taller height.
  for (size_t i = 0; i < items.size(); ++i) items[i].cross = measureNode(node.children[i], rects[i].w).h;
}

}  // namespace

// An auto width takes maxWidth, which may be kUnbounded; an explicit width ignores it. Padding is
// removed before measuring content and added back afterwards.
Size measureNode(const Node& node, float maxWidth) {
  const Box& b = node.box;
  float outerW = isAuto(b.width) ? maxWidth : b.width;
  float innerW = std::max(0.0f, outerW - b.padding.horizontal());
  Size content;
  if (node.measure) {
    content = node.measure(innerW);
  } else if (!node.children.empty()) {
    std::vector<FlexItem> items = itemsFor(node, innerW);
    float gaps = node.box.gap * float(items.size() - 1);
    if (node.axis == Axis::Column) {
      content.h = gaps;
      for (const FlexItem& it : items) {
        content.h += clampMain(it.basis, it);
        content.w = std::max(content.w, it.cross);
      }
    } else {
      content.w = gaps;
      for (const FlexItem& it : items) content.w += clampMain(it.basis, it);
      // Only a row wider than its limit is solved; a row that fits keeps the heights measured at
      // its natural widths.
      if (std::isfinite(innerW) && content.w > innerW) {
        // Constrained: solve the widths, then measure heights at them (wrapping text grows).
        std::vector<Rect> rects = layoutLine(Rect{0, 0, innerW, 0}, LineStyle{Axis::Row, node.box.gap, {}, Align::Start, Justify::Start}, items);
        refineRowCross(node, items, rects);
      }
      for (const FlexItem& it : items) content.h = std::max(content.h, it.cross);
    }
  }
  // Explicit sizes override content; the minimum sizes still apply after that.
  Size out{isAuto(b.width) ? content.w + b.padding.horizontal() : b.width,
           isAuto(b.height) ? content.h + b.padding.vertical() : b.height};
  out.w = std::max(out.w, b.minWidth);
  out.h = std::max(out.h, b.minHeight);
  return out;
}

// Rows are laid out twice: the first pass fixes the widths, and the second uses heights
// re-measured at those widths, so cross alignment sees the wrapped heights. layoutLine takes away
// the padding itself.
void layoutTree(Node& node, const Rect& area) {
  node.rect = area;
  if (node.children.empty()) return;
  float innerW = std::max(0.0f, area.w - node.box.padding.horizontal());
  std::vector<FlexItem> items = itemsFor(node, innerW);
  LineStyle style = lineOf(node);
  std::vector<Rect> rects = layoutLine(area, style, items);
  if (node.axis == Axis::Row) {
    refineRowCross(node, items, rects);
    rects = layoutLine(area, style, items);
  }
  // Each child is laid out inside its own solved rect, recursively down to the leaves.
  for (size_t i = 0; i < node.children.size(); ++i) layoutTree(node.children[i], rects[i]);
}

}  // namespace ui

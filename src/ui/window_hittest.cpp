// Hit classification of the custom title bar: edges first (so the top edge above the drag area still
// resizes), then buttons (which keep their clicks), then the drag area.
#include "ui/window_hittest.h"

#include <algorithm>

namespace ui::hostimpl {

Hit classifyHit(float x, float y, float width, float height, int edge, Edges edges,
                const TitleBarRegions& regions) {
  if (edges == Edges::Resize && edge > 0) {
    float e = static_cast<float>(edge);
    bool left = x < e, right = x >= width - e, top = y < e, bottom = y >= height - e;
    if (top && left) return Hit::TopLeft;
    if (top && right) return Hit::TopRight;
    if (bottom && left) return Hit::BottomLeft;
    if (bottom && right) return Hit::BottomRight;
    if (top) return Hit::Top;
    if (bottom) return Hit::Bottom;
    if (left) return Hit::Left;
    if (right) return Hit::Right;
  }
  auto inside = [&](const Rect& r) { return r.contains(x, y); };
  if (std::any_of(regions.buttons.begin(), regions.buttons.end(), inside)) return Hit::Content;
  if (std::any_of(regions.drag.begin(), regions.drag.end(), inside)) return Hit::Drag;
  return Hit::Content;
}

}  // namespace ui::hostimpl

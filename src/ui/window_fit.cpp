// Fitting a window into its display's usable area (see window_fit.h).
#include "ui/window_fit.h"

#include <algorithm>

namespace ui::hostimpl {

FittedWindow fitWindow(int width, int height, int minWidth, int minHeight, ScreenRect usable) {
  FittedWindow f;
  // A display smaller than the minimum lowers it: the whole window, buttons included, stays visible.
  f.minW = std::max(0, std::min(minWidth, usable.w));
  f.minH = std::max(0, std::min(minHeight, usable.h));
  const int w = std::clamp(width, f.minW, std::max(f.minW, usable.w));
  const int h = std::clamp(height, f.minH, std::max(f.minH, usable.h));
  f.rect = {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
  return f;
}

}  // namespace ui::hostimpl

// Small value types shared by the host, the probe and the views: rectangles in window pixels,
// window identities and the enums of window operations. Plain data; any thread.
#pragma once
#include <cstdint>

namespace ui {

// A rectangle in window coordinates (pixels from the top-left corner of the client area).
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  float centerX() const { return x + w * 0.5f; }
  float centerY() const { return y + h * 0.5f; }
};

// The SDL window id of one of our windows; 0 is no window.
struct WindowId {
  uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(WindowId, WindowId) = default;
};

enum class TitleBar { System, Custom };
enum class Fullscreen { Off, On };
enum class Unsaved { No, Yes };
enum class Decision { Allow, Refuse };

}  // namespace ui

// Where a new window goes: its size fitted into the usable area of the display it opens on (the
// screen minus panels and docks) and centred there, so its title bar and window buttons are always
// on screen. Pure function; any thread. Used by the host when it creates a window.
#pragma once

namespace ui::hostimpl {

// A rectangle in the desktop's coordinates (a display left of the first one has negative x).
struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct FittedWindow {
  ScreenRect rect;
  int minW = 0, minH = 0;  // the minimum size to set; lowered only for a display below it
};

FittedWindow fitWindow(int width, int height, int minWidth, int minHeight, ScreenRect usable);

}  // namespace ui::hostimpl

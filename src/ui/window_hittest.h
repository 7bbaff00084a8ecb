// Which part of a custom-title-bar window a point is on: a resize edge or corner, the drag area, or
// ordinary content (our own buttons inside the drag area count as content). Pure function; any
// thread. Used by the host's SDL_SetWindowHitTest callback.
#pragma once
#include "ui/host.h"

namespace ui::hostimpl {

enum class Hit { Content, Drag, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

enum class Edges { Resize, None };  // None: maximised or fullscreen windows do not resize by edges

Hit classifyHit(float x, float y, float width, float height, int edge, Edges edges,
                const TitleBarRegions& regions);

}  // namespace ui::hostimpl

// Helpers shared by the widget implementations: fonts and text measuring, probe records, and the
// invisible ImGui item that gives a rectangle hover, press and click. UI thread only; not for views.
#pragma once
#include <imgui.h>

#include <string_view>

#include "ui/widgets.h"

namespace ui::detail {

inline ImVec2 vec(float x, float y) { return ImVec2(x, y); }
inline ImVec2 minOf(const Rect& r) { return ImVec2(r.x, r.y); }
inline ImVec2 maxOf(const Rect& r) { return ImVec2(r.x + r.w, r.y + r.h); }

// Pixel size and font of a text style (sizes are interface sizes, times the interface scale).
float pixelSize(const TextStyle& style);
ImFont* fontOf(const TextStyle& style);
// Measures text; wrapWidth <= 0 or infinite means one line.
ImVec2 measureText(std::string_view s, const TextStyle& style, float wrapWidth);
// Draws text at pos; wrapWidth as above; with Overflow::Ellipsis and one line, cut to maxWidth.
void drawText(ImDrawList* dl, ImVec2 pos, std::string_view s, const TextStyle& style, Color color,
              float wrapWidth, float maxWidth);

struct ItemState {
  ImGuiID id = 0;
  bool hovered = false;
  bool held = false;
  bool clicked = false;
};

// Submits an invisible item over the rectangle (window coordinates) under `id`.
ItemState interact(std::string_view id, const Rect& r, bool disabled);

// Records a drawn element when the probe is on.
void record(std::string_view id, std::string_view role, std::string_view text, const Rect& r,
            Color fg = {0, 0, 0, 0}, Color bg = {0, 0, 0, 0}, Color border = {0, 0, 0, 0},
            std::string_view state = {});

// Paints a box's shadow, background and border.
void paintBox(ImDrawList* dl, const Rect& r, const Box& b);

}  // namespace ui::detail

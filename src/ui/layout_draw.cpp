// Drawing a laid-out tree with ImGui: each node paints its box, runs its draw function and draws
// its children under their own ImGui id, so equal labels in different places never collide.
#include <imgui.h>

#include <algorithm>

#include "ui/layout.h"
#include "ui/probe.h"
#include "ui/widgets_internal.h"

namespace ui {
namespace detail {

void paintBox(ImDrawList* dl, const Rect& r, const Box& b) {
  if (b.shadow) {
    // A soft shadow: a few widening, fading rounded rectangles below the box.
    for (int i = 1; i <= 4; ++i) {
      float g = float(i) * 2;
      dl->AddRectFilled(ImVec2(r.x - g, r.y - g + 3), ImVec2(r.x + r.w + g, r.y + r.h + g + 3),
                        IM_COL32(0, 0, 0, 22 - i * 4), b.radius + g);
    }
  }
  if (b.background.a > 0) dl->AddRectFilled(minOf(r), maxOf(r), packed(b.background), b.radius);
  if (b.border.a > 0 && b.borderWidth > 0) {
    float h = b.borderWidth / 2;
    dl->AddRect(ImVec2(r.x + h, r.y + h), ImVec2(r.x + r.w - h, r.y + r.h - h), packed(b.border), b.radius, 0,
                b.borderWidth);
  }
}

}  // namespace detail

void drawTree(Node& node) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const Box& b = node.box;
  const Rect& r = node.rect;
  detail::paintBox(dl, r, b);
  if (!node.role.empty() || (!node.measure && (b.background.a > 0 || b.border.a > 0)))
    detail::record(node.key, node.role.empty() ? "box" : node.role, {}, r, {}, b.background, b.border);
  if (b.clip) ImGui::PushClipRect(detail::minOf(r), detail::maxOf(r), true);
  if (node.draw) {
    Rect inner{r.x + b.padding.left, r.y + b.padding.top, std::max(0.0f, r.w - b.padding.horizontal()),
               std::max(0.0f, r.h - b.padding.vertical())};
    node.draw(inner);
  }
  for (size_t i = 0; i < node.children.size(); ++i) {
    Node& c = node.children[i];
    if (c.key.empty()) ImGui::PushID(int(i));
    else ImGui::PushID(c.key.data(), c.key.data() + c.key.size());
    drawTree(c);
    ImGui::PopID();
  }
  if (b.clip) ImGui::PopClipRect();
}

void render(Node& root, const Rect& area) {
  layoutTree(root, area);
  drawTree(root);
}

}  // namespace ui

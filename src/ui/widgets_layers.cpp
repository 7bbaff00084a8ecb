// Modal layers and overlays. Each layer is a top-level ImGui window covering the display (so it
// takes every click, including the ones outside its card) and is brought to the front in the order
// layers are drawn, so a layer drawn later sits above one drawn earlier wherever either is called
// from. Only the top layer (the last one drawn in the previous frame) hears Escape and outside
// clicks. ImGui pop-ups are not used: a pop-up opened from the root would close a modal one.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "ui/widgets.h"
#include "ui/widgets_internal.h"

namespace ui {
namespace {

// The layers drawn in this frame and the last one, per ImGui context.
struct LayerOrder {
  int frame = -1;
  std::vector<ImGuiID> last, current;
  // Layers currently inside a draw (nested layers drawn from another layer's content).
  std::vector<ImGuiID> drawing;
};

LayerOrder& order() {
  static std::unordered_map<ImGuiContext*, LayerOrder> m;
  LayerOrder& o = m[ImGui::GetCurrentContext()];
  int f = ImGui::GetFrameCount();
  // A new context at the address of a destroyed one starts its frames again: forget the old order.
  if (f < o.frame) o = LayerOrder{};
  if (o.frame != f) {
    o.frame = f;
    o.last.swap(o.current);
    o.current.clear();
  }
  return o;
}

bool wasDrawnLastFrame(ImGuiID id) {
  const auto& last = order().last;
  return std::find(last.begin(), last.end(), id) != last.end();
}

bool isTop(ImGuiID id) {
  const auto& last = order().last;
  return !last.empty() && last.back() == id;
}

bool escapePressed() {
  int key = ImGui::GetKeyIndex(ImGuiKey_Escape);
  return key >= 0 && ImGui::IsKeyPressed(key, false);
}

bool anyClick() {
  return ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right) ||
         ImGui::IsMouseClicked(ImGuiMouseButton_Middle);
}

Box cardBox(float radius) {
  const Theme& t = theme();
  Box b;
  b.background = t.Surface;
  b.border = t.Border;
  b.radius = radius;
  b.shadow = true;
  b.align = Align::Stretch;
  return b;
}

enum class Kind { Modal, Overlay };

// Draws one layer: a display-sized window brought to the front, the dimming (modal), and the card
// laid out into `card`. Returns the event of this frame.
LayerEvent drawLayer(std::string_view id, Kind kind, Node& content, const Rect& card, Color dim,
                     OutsideClicks clicks = OutsideClicks::Take) {
  LayerOrder& o = order();
  std::string name = (kind == Kind::Modal ? "##modal:" : "##overlay:") + std::string(id);
  ImGuiID key = ImGui::GetID(name.c_str());
  bool fresh = !wasDrawnLastFrame(key);
  bool top = isTop(key) && !fresh;
  o.current.push_back(key);

  const ImGuiViewport* vp = ImGui::GetMainViewport();
  if (clicks == OutsideClicks::Take) {
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
  } else {
    // Only the card: what lies around it stays usable (the shadow is clipped away).
    ImGui::SetNextWindowPos(ImVec2(card.x, card.y));
    ImGui::SetNextWindowSize(ImVec2(card.w, card.h));
  }
  // A modal layer takes the keyboard when it appears; an overlay (a menu, a completion list)
  // leaves it where it is.
  if (kind == Kind::Modal && fresh) ImGui::SetNextWindowFocus();
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse;
  if (kind == Kind::Overlay) flags |= ImGuiWindowFlags_NoFocusOnAppearing;
  LayerEvent ev = LayerEvent::None;
  if (ImGui::Begin(name.c_str(), nullptr, flags)) {
    ImGui::PopStyleVar(4);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    if (dim.a) ImGui::GetWindowDrawList()->AddRectFilled(vp->Pos, ImVec2(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y), packed(dim));
    o.drawing.push_back(key);
    render(content, card);
    o.drawing.pop_back();
    detail::record(id, kind == Kind::Modal ? "modal" : "overlay", {}, card);
    if (top) {
      ImVec2 m = ImGui::GetMousePos();
      if (escapePressed()) ev = LayerEvent::Escape;
      else if (anyClick() && !card.contains(m.x, m.y)) ev = LayerEvent::OutsideClick;
    }
  } else {
    ImGui::PopStyleVar(4);
  }
  ImGui::End();
  return ev;
}

}  // namespace

bool layerOnTop() {
  LayerOrder& o = order();
  return !o.drawing.empty() && isTop(o.drawing.back());
}

LayerEvent modalLayer(std::string_view id, bool* shown, Node content, ModalOptions opts) {
  if (!shown || !*shown) return LayerEvent::None;
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  Node card = opts.card ? box(cardBox(10), std::move(content)) : std::move(content);
  float w = std::min(opts.width, vp->Size.x - 16);
  card.box.width = w;
  float h = opts.height > 0 ? opts.height : measureNode(card, w).h;
  h = std::min(h, vp->Size.y - 16);
  card.box.height = h;
  const float y = opts.top >= 0 ? std::min(opts.top, vp->Size.y - h) : (vp->Size.y - h) / 2;
  Rect r{std::round(vp->Pos.x + (vp->Size.x - w) / 2), std::round(vp->Pos.y + y), w, h};
  LayerEvent ev = drawLayer(id, Kind::Modal, card, r, opts.dim);
  if (ev == LayerEvent::Escape || (ev == LayerEvent::OutsideClick && opts.outsideClick == OutsideClick::Dismiss))
    *shown = false;
  return ev;
}

LayerEvent overlay(std::string_view id, bool* open, Node content, OverlayOptions opts) {
  if (!open || !*open) return LayerEvent::None;
  Box b = cardBox(8);
  b.padding = Insets::all(4);
  b.clip = true;
  Node card = opts.card ? box(b, std::move(content)) : std::move(content);
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  Size s = measureNode(card, opts.width > 0 ? opts.width : kUnbounded);
  float w = opts.width > 0 ? opts.width : s.w, h = s.h;
  if (opts.maxHeight > 0) h = std::min(h, opts.maxHeight);
  w = std::min(w, vp->Size.x);
  h = std::min(h, vp->Size.y);
  // Moved back inside the display when it would stick out.
  float x = std::clamp(opts.x, vp->Pos.x, vp->Pos.x + vp->Size.x - w);
  float y = std::clamp(opts.y, vp->Pos.y, vp->Pos.y + vp->Size.y - h);
  Rect r{std::round(x), std::round(y), std::round(w), std::round(h)};
  LayerEvent ev = drawLayer(id, Kind::Overlay, card, r, Color{0, 0, 0, 0}, opts.outsideClicks);
  if (ev != LayerEvent::None) *open = false;
  return ev;
}

}  // namespace ui

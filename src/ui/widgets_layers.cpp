// Modal layers and overlays. Both are ImGui pop-ups, so they stack above the view and above each
// other in the order they open; a modal one blocks input below it. Each reports Escape and a click
// outside its card only while no other pop-up is open above it.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "ui/widgets.h"
#include "ui/widgets_internal.h"

namespace ui {
namespace {

// True when the pop-up being drawn is the top one (nothing opened above it).
bool topmostPopup() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  return g.OpenPopupStack.Size <= g.BeginPopupStack.Size;
}

bool escapePressed() {
  int key = ImGui::GetKeyIndex(ImGuiKey_Escape);
  return key >= 0 && ImGui::IsKeyPressed(key, false);
}

bool anyClick() {
  return ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right) ||
         ImGui::IsMouseClicked(ImGuiMouseButton_Middle);
}

Box cardBox() {
  const Theme& t = theme();
  Box b;
  b.background = t.Surface;
  b.border = t.Border;
  b.radius = 10;
  b.shadow = true;
  b.align = Align::Stretch;
  return b;
}

// Pushes the styles of a transparent, frameless pop-up window and pops them at scope end.
struct LayerStyle {
  explicit LayerStyle(Color dim) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ModalWindowDimBg, packed(dim));
  }
  ~LayerStyle() {
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(5);
  }
  LayerStyle(const LayerStyle&) = delete;
  LayerStyle& operator=(const LayerStyle&) = delete;
};

constexpr ImGuiWindowFlags kLayerFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;

}  // namespace

bool layerOnTop() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  return g.BeginPopupStack.Size > 0 && topmostPopup();
}

LayerEvent modalLayer(std::string_view id, bool* shown, Node content, ModalOptions opts) {
  LayerEvent ev = LayerEvent::None;
  ImGui::PushID(id.data(), id.data() + id.size());
  const char* popup = "##modal";
  bool open = ImGui::IsPopupOpen(popup);
  LayerStyle style(opts.dim);
  if (!shown || !*shown) {
    // The owner hid it: close the pop-up so input below is released this frame.
    if (open && ImGui::BeginPopupModal(popup, nullptr, kLayerFlags)) {
      ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
    ImGui::PopID();
    return ev;
  }
  if (!open) ImGui::OpenPopup(popup);
  // The pop-up window covers the viewport; the card is placed inside it, which keeps the card's
  // shadow unclipped and lets a click outside the card be told apart.
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  if (ImGui::BeginPopupModal(popup, nullptr, kLayerFlags)) {
    Node card = opts.card ? box(cardBox(), std::move(content)) : std::move(content);
    card.box.width = std::min(opts.width, vp->Size.x - 16);
    float h = opts.height > 0 ? opts.height : measureNode(card, card.box.width).h;
    h = std::min(h, vp->Size.y - 16);
    Rect r{std::round(vp->Pos.x + (vp->Size.x - card.box.width) / 2), std::round(vp->Pos.y + (vp->Size.y - h) / 2),
           card.box.width, h};
    card.box.clip = false;
    render(card, r);
    detail::record(id, "modal", {}, r);
    if (topmostPopup()) {
      ImVec2 m = ImGui::GetMousePos();
      if (escapePressed()) ev = LayerEvent::Escape;
      else if (anyClick() && !r.contains(m.x, m.y)) ev = LayerEvent::OutsideClick;
    }
    if (ev == LayerEvent::Escape || (ev == LayerEvent::OutsideClick && opts.outsideClick == OutsideClick::Dismiss)) {
      *shown = false;
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  ImGui::PopID();
  return ev;
}

LayerEvent overlay(std::string_view id, bool* open, Node content, OverlayOptions opts) {
  LayerEvent ev = LayerEvent::None;
  ImGui::PushID(id.data(), id.data() + id.size());
  const char* popup = "##overlay";
  bool isOpen = ImGui::IsPopupOpen(popup);
  if (!open || !*open) {
    if (isOpen && ImGui::BeginPopup(popup, kLayerFlags)) {
      ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
    ImGui::PopID();
    return ev;
  }
  // Opened last frame but gone now: ImGui closed it because of a click outside.
  ImGuiID self = ImGui::GetID(popup);
  ImGuiStorage* store = ImGui::GetStateStorage();
  bool opened = store->GetBool(self, false);
  if (!isOpen && opened) {
    store->SetBool(self, false);
    *open = false;
    ImGui::PopID();
    return LayerEvent::OutsideClick;
  }
  if (!isOpen) ImGui::OpenPopup(popup);
  store->SetBool(self, true);

  Node card = opts.card ? box([] {
    Box b = cardBox();
    b.radius = 8;
    b.padding = Insets::all(4);
    return b;
  }(), std::move(content)) : std::move(content);
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  Size s = measureNode(card, opts.width > 0 ? opts.width : kUnbounded);
  float w = opts.width > 0 ? opts.width : s.w, h = s.h;
  if (opts.maxHeight > 0) h = std::min(h, opts.maxHeight);
  w = std::min(w, vp->Size.x);
  h = std::min(h, vp->Size.y);
  float x = std::clamp(opts.x, vp->Pos.x, vp->Pos.x + vp->Size.x - w);
  float y = std::clamp(opts.y, vp->Pos.y, vp->Pos.y + vp->Size.y - h);
  const float margin = 8;  // room for the shadow inside the pop-up window
  LayerStyle style(Color{0, 0, 0, 0});
  ImGui::SetNextWindowPos(ImVec2(x - margin, y - margin));
  ImGui::SetNextWindowSize(ImVec2(w + 2 * margin, h + 2 * margin));
  if (ImGui::BeginPopup(popup, kLayerFlags)) {
    Rect r{std::round(x), std::round(y), std::round(w), std::round(h)};
    card.box.clip = true;
    render(card, r);
    detail::record(id, "overlay", {}, r);
    if (topmostPopup()) {
      ImVec2 m = ImGui::GetMousePos();
      if (escapePressed()) ev = LayerEvent::Escape;
      else if (anyClick() && !r.contains(m.x, m.y)) ev = LayerEvent::OutsideClick;
    }
    if (ev != LayerEvent::None) {
      *open = false;
      store->SetBool(self, false);
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  ImGui::PopID();
  return ev;
}

}  // namespace ui

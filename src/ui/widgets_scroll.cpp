// Scroll areas and virtual lists: both are ImGui child windows placed at the node's rectangle, so
// ImGui owns the scroll offset and the scroll bar; the theme colours the bar.
#include <imgui.h>

#include <algorithm>
#include <memory>

#include "ui/widgets.h"
#include "ui/widgets_internal.h"

namespace ui {
namespace {

// Colours and sizes of a child window's scroll bar; popped by the destructor.
struct ScrollStyle {
  ScrollStyle() {
    const Theme& t = theme();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, t.scrollbarWidth);
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarRounding, t.scrollbarWidth / 2);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, packed(t.Scrollbar));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered, packed(withAlpha(t.Scrollbar, 0.85)));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, packed(t.TextMuted));
  }
  ~ScrollStyle() {
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar(4);
  }
  ScrollStyle(const ScrollStyle&) = delete;
  ScrollStyle& operator=(const ScrollStyle&) = delete;
};

}  // namespace

Node scrollArea(Box b, Node content, ScrollOptions opts) {
  auto inner = std::make_shared<Node>(std::move(content));
  Node n;
  n.box = b;
  // A scroll area gives up room before its neighbours do: that is what it scrolls for.
  if (n.box.shrink <= 0) n.box.shrink = 1;
  n.key = opts.id;
  n.measure = [inner, opts](float maxW) { return measureNode(*inner, opts.horizontal ? kUnbounded : maxW); };
  n.draw = [inner, opts](const Rect& r) {
    if (r.w < 1 || r.h < 1) return;
    ScrollStyle style;
    ImGui::SetCursorScreenPos(detail::minOf(r));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings | (opts.horizontal ? ImGuiWindowFlags_HorizontalScrollbar : 0);
    if (ImGui::BeginChild("##scroll", ImVec2(r.w, r.h), false, flags)) {
      ImVec2 origin = ImGui::GetCursorScreenPos();
      float w = ImGui::GetContentRegionAvail().x;
      Size s = measureNode(*inner, opts.horizontal ? kUnbounded : w);
      Rect area{origin.x, origin.y, std::max(w, opts.horizontal ? s.w : w), s.h};
      render(*inner, area);
      // Tells ImGui how far the content reaches, which sets the scroll range.
      ImGui::SetCursorScreenPos(origin);
      ImGui::Dummy(ImVec2(area.w, std::max(area.h, 1.0f)));
    }
    ImGui::EndChild();
    detail::record(opts.id, "scroll", {}, r);
  };
  return n;
}

Node virtualList(Box b, VirtualListOptions opts) {
  Node n;
  n.box = b;
  if (n.box.shrink <= 0) n.box.shrink = 1;
  n.key = opts.id;
  n.measure = [opts](float) { return Size{0, opts.rowHeight * float(std::max(opts.count, 0))}; };
  n.draw = [opts](const Rect& r) {
    if (r.w < 1 || r.h < 1) return;
    ScrollStyle style;
    ImGui::SetCursorScreenPos(detail::minOf(r));
    if (ImGui::BeginChild("##list", ImVec2(r.w, r.h), false, ImGuiWindowFlags_NoSavedSettings)) {
      float width = ImGui::GetContentRegionAvail().x;
      if (opts.scrollTo >= 0 && opts.scrollTo < opts.count) {
        float top = opts.rowHeight * float(opts.scrollTo), view = ImGui::GetWindowHeight();
        float y = ImGui::GetScrollY();
        if (top < y) ImGui::SetScrollY(top);
        else if (top + opts.rowHeight > y + view) ImGui::SetScrollY(top + opts.rowHeight - view);
      }
      ImGuiListClipper clipper;
      clipper.Begin(std::max(opts.count, 0), opts.rowHeight);
      while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
          ImVec2 p = ImGui::GetCursorScreenPos();
          ImGui::PushID(i);
          if (opts.drawRow) opts.drawRow(i, Rect{p.x, p.y, width, opts.rowHeight});
          ImGui::PopID();
          ImGui::SetCursorScreenPos(p);
          ImGui::Dummy(ImVec2(width, opts.rowHeight));
        }
      }
    }
    ImGui::EndChild();
    detail::record(opts.id, "list", {}, r);
  };
  return n;
}

}  // namespace ui

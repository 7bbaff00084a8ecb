// The breadcrumb bar (see breadcrumb.h). Crumb buttons change colour under the pointer; the hover is
// read while drawing and shown from the next frame (the loop draws frames after every input).
#include "app/breadcrumb/breadcrumb.h"

#include <imgui.h>

#include <memory>

#include "app/breadcrumb/crumbs.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "platform/paths.h"
#include "ui/loop.h"
#include "ui/probe.h"
#include "ui/widgets.h"

namespace app::breadcrumb {
namespace {

// Shared by the slot's closure and every crumb's draw callback, so the hovered crumb carries over
// from one frame to the next.
struct Hover {
  std::string path;  // the crumb under the pointer last frame
};

ui::Node separatorMark() { return ui::text("›", {.size = 11, .color = ui::theme().TextMuted}); }

ui::Node crumbButton(App& a, const std::shared_ptr<Hover>& hover, const std::string& text, const std::string& path) {
  const ui::Theme& t = ui::theme();
  // The colours come from last frame's hover, because the pointer is only tested later, in draw.
  const bool hot = hover->path == path;
  ui::Node n =
      ui::box({.padding = {1, 3, 1, 3}, .background = hot ? t.SurfaceHover : ui::Color{0, 0, 0, 0}, .radius = 3},
              ui::text(text, {.size = 11, .color = hot ? t.Accent : t.TextMuted}));
  n.key = "crumb:" + path;
  n.draw = [&a, hover, text, path](const ui::Rect& r) {
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    // Both sides are clamped to at least 1 because ImGui rejects a zero-size button, for example a
    // crumb squeezed to no width.
    if (ImGui::InvisibleButton("##crumb", ImVec2(std::max(1.0f, r.w), std::max(1.0f, r.h)))) revealInTree(a, path);
    if (ImGui::IsItemHovered()) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      // A frame is requested only when the hovered crumb changes, so a pointer resting on a crumb
      // does not keep the loop redrawing.
      if (hover->path != path) ui::requestFrame();
      hover->path = path;
    } else if (hover->path == path) {
      hover->path.clear();
      ui::requestFrame();
    }
    if (ui::probe::recording()) ui::probe::record({.id = "crumb:" + path, .role = "crumb", .text = text, .rect = r});
  };
  return n;
}

}  // namespace

void revealInTree(App& a, const std::string& dir) {
  Workbench& w = a.services.workbench;
  if (dir.empty() || a.root.empty()) return;
  revealDir(w.tree, a.root, dir);
  w.sidebarOn = true;
  ui::requestFrame();
}

namespace {

std::optional<ui::Node> bar(App& a, const std::shared_ptr<Hover>& hover) {
  const Doc* d = activeDoc(a);
  if (!d) return std::nullopt;
  const ui::Theme& t = ui::theme();
  const std::vector<Crumb> segs = crumbSegments(a.root, d->path);
  std::vector<ui::Node> items;
  // The folder crumb appears only when the document lies inside it. With root "/w" and
  // "/w/src/a.cpp" the bar reads "w › src › a.cpp", and only "a.cpp" is plain text rather than a
  // button.
  if (!a.root.empty() && segs.size() > 1) {
    items.push_back(
        crumbButton(a, hover, platform::baseName(platform::cleanPath(a.root)), platform::cleanPath(a.root)));
    items.push_back(separatorMark());
  }
  for (size_t i = 0; i + 1 < segs.size(); ++i) {
    items.push_back(crumbButton(a, hover, segs[i].name, segs[i].path));
    items.push_back(separatorMark());
  }
  items.push_back(ui::text(segs.back().name, {.size = 11, .color = t.Text, .overflow = ui::Overflow::Ellipsis}));
  // The preview switch of Markdown and SVG documents joins the bar with the document viewer.
  return ui::row(
      {.height = 22, .alignSelf = ui::Align::Stretch, .gap = 2, .padding = {0, 6, 0, 6}, .align = ui::Align::Center},
      std::move(items));
}

}  // namespace

// A fresh Hover on each call means this bar never shows a hover colour.
std::optional<ui::Node> breadcrumbBar(App& a) { return bar(a, std::make_shared<Hover>()); }

void install(Services& s) {
  App& a = s.app;
  auto hover = std::make_shared<Hover>();
  s.workbench.slots.add(SlotKind::EditorTop, viewSlot("breadcrumb", 10, [&a, hover] { return bar(a, hover); }));
}

}  // namespace app::breadcrumb

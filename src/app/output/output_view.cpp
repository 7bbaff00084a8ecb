// The Run page's body: the virtual list of output lines (see output.h). Rows draw a clipped prefix
// of long lines; the list follows the end when lines arrive.
#include <imgui.h>

#include <ctime>
#include <utility>

#include "app/app.h"
#include "app/output/output.h"
#include "app/workbench/menu_popup.h"
#include "i18n/catalog.h"
#include "ui/loop.h"
#include "ui/probe.h"
#include "ui/widgets.h"
#include "util/utf8.h"

namespace app::output {
namespace {

// No row shows more than this of its line; the whole line is still copied.
constexpr size_t kRowBytes = 512;
constexpr float kRowH = 20;

ui::Color kindColor(OutKind k, const ui::Theme& t) {
  switch (k) {
    case OutKind::Plain: return t.Text;
    case OutKind::Command: return t.TextMuted;
    case OutKind::Header: return t.Accent;
    case OutKind::Error: return t.Danger;
    case OutKind::Notice: return t.Warning;
    case OutKind::Success: return t.Success;
  }
  return t.Text;
}

std::string clock(TimePoint at) {
  std::time_t tt = std::chrono::system_clock::to_time_t(at);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

void drawRow(App& a, const std::shared_ptr<OutputState>& st, int i, const ui::Rect& r) {
  if (i < 0 || static_cast<size_t>(i) >= st->list.size()) return;
  const OutLine& l = st->list[static_cast<size_t>(i)];
  const ui::Theme& t = ui::theme();
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  ImGui::InvisibleButton("##row", ImVec2(std::max(1.f, r.w), r.h));
  if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
    st->sel = i;
    if (l.Loc) {
      OutLine copy = l;
      ui::post([&a, copy] { jumpTo(a, copy); });
    }
  }
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
    st->sel = i;
    st->menuOpen = true;
    st->menuX = ImGui::GetIO().MousePos.x;
    st->menuY = ImGui::GetIO().MousePos.y;
  }
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (st->sel == i) {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), ui::packed(t.Selection));
  } else if (ImGui::IsItemHovered() && l.Loc) {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), ui::packed(t.SurfaceHover));
  }
  std::vector<ui::Node> parts;
  if (l.Kind != OutKind::Command) parts.push_back(ui::gapOf(14));
  if (l.At != TimePoint{}) {
    parts.push_back(ui::text(clock(l.At), {.size = 11, .color = t.TextMuted}));
    parts.push_back(ui::gapOf(8));
  }
  std::string_view shown = util::utf8::truncate(l.Text, kRowBytes);
  parts.push_back(ui::text(shown, {.size = 12, .color = kindColor(l.Kind, t), .font = ui::FontKind::Mono}));
  ui::Node row = ui::row({.padding = ui::Insets::xy(10, 0), .align = ui::Align::Center}, std::move(parts));
  ui::render(row, r);
  if (ui::probe::recording())
    ui::probe::record({.id = "output.row." + std::to_string(i), .role = "row", .text = std::string(shown), .rect = r});
}

}  // namespace

ui::Node runPage(App& a, const std::shared_ptr<OutputState>& st) {
  const ui::Theme& t = ui::theme();
  if (st->list.empty()) {
    return ui::column(
        {.grow = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Center, .justify = ui::Justify::Center},
        {ui::text(i18n::T("panel.noOutput"), {.size = 12, .color = t.TextMuted})});
  }
  ui::VirtualListOptions o;
  o.id = "output.list";
  o.count = static_cast<int>(st->list.size());
  o.rowHeight = kRowH;
  // New lines scroll into view. The list's height is known to the toolkit only after the frame that
  // draws it, so the end is followed for a few frames.
  if (st->shownUpTo != st->list.appended()) {
    st->shownUpTo = st->list.appended();
    st->followFrames = 3;
  }
  const bool follow = st->followFrames > 0;
  if (follow) {
    --st->followFrames;
    ui::post({});  // another frame even while no input arrives
  }
  if (st->sel >= o.count) st->sel = -1;
  o.drawRow = [&a, st, follow, first = true](int i, const ui::Rect& r) mutable {
    // Inside the list's own scrolling region: to the end (clamped to the content's height).
    if (follow && std::exchange(first, false)) ImGui::SetScrollY(1e9f);
    drawRow(a, st, i, r);
  };
  ui::Node list = ui::virtualList({.grow = 1, .alignSelf = ui::Align::Stretch}, std::move(o));
  ui::Node menu = ui::leaf({.width = 0, .height = 0}, [](float) { return ui::Size{0, 0}; },
                           [&a, st](const ui::Rect&) {
                             if (st->menuOpen)
                               menuPopup("output.contextMenu", &st->menuOpen, st->menuX, st->menuY,
                                         a.services.menus.items("output.context"), a.services);
                           });
  // Shrinks to the panel's height: the list scrolls inside it.
  return ui::column({.grow = 1, .shrink = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch, .clip = true},
                    {std::move(list), std::move(menu)});
}

}  // namespace app::output

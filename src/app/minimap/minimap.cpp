// The minimap's view and wiring (see minimap.h). The map is drawn after the editor in the same
// frame, so it reads the editor's size and scroll as just laid out; scrolling it moves the editor in
// the next frame.
#include "app/minimap/minimap.h"

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/minimap/minimap_model.h"
#include "ui/loop.h"
#include "ui/probe.h"
#include "ui/widgets.h"

namespace app::minimap {
namespace {

constexpr int64_t kLineBytesRead = 512;  // enough of a line for its indent and a bar across the map

// The bars of the document's lines in map coordinates (relative to the map's top-left), made again
// when the text or the map's size changes: scrolling reads no text.
struct BarCache {
  uint64_t doc = 0;
  textbuf::Version version = -1;
  float w = 0, h = 0;
  std::vector<Bar> bars;
};

struct State {
  float grip = 0;  // where in the viewport marker the pointer holds it while dragging
  BarCache cache;
};

EditorView viewOf(const Doc& d) {
  const ui::editor::Editor& e = *d.st;
  return {.lines = e.buffer().lineCount(),
          .content = e.contentHeight(),
          .height = e.viewportHeight(),
          .scroll = e.scrollY()};
}

const std::vector<Bar>& barsOf(const Doc& d, BarCache& cache, float w, float h) {
  const textbuf::Snapshot& snap = d.st->buffer().current();
  if (cache.doc == d.id && cache.version == snap.version() && cache.w == w && cache.h == h) return cache.bars;
  cache = {.doc = d.id, .version = snap.version(), .w = w, .h = h, .bars = {}};
  const int64_t n = snap.lineCount();
  const Cells c = cells(0, n, h);
  for (int64_t line = 0; line < n; line += c.every) {
    const textbuf::ByteOffset from = snap.lineStart(textbuf::LineIndex{line});
    const textbuf::ByteOffset end = snap.lineEnd(textbuf::LineIndex{line});
    const textbuf::ByteOffset to{std::min(end.value, from.value + kLineBytesRead)};
    if (auto b = bar(snap.text(from, to), line, 0, 0, 0, w, c)) cache.bars.push_back(*b);
  }
  return cache.bars;
}

void paintLines(const Doc& d, BarCache& cache, const ui::Rect& box) {
  const ui::Theme& t = ui::theme();
  const ImU32 plain = ui::packed(t.TextMuted), comment = ui::packed(ui::withAlpha(t.TextMuted, 0.55));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (const Bar& b : barsOf(d, cache, box.w, box.h))
    dl->AddRectFilled(ImVec2(box.x + b.x, box.y + b.y), ImVec2(box.x + b.x + b.w, box.y + b.y + b.h),
                      b.comment ? comment : plain);
}

void paintMarker(const Geometry& g, const ui::Rect& box) {
  if (g.visible >= 0.999f) return;
  const ui::Theme& t = ui::theme();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float top = box.y + g.start * box.h, h = std::max(3.0f, box.h * g.visible);
  dl->AddRectFilled(ImVec2(box.x, top), ImVec2(box.x + box.w, top + h), ui::packed(ui::withAlpha(t.Accent, 0.10)));
  const ImU32 edge = ui::packed(ui::withAlpha(t.Accent, 0.42));
  dl->AddRectFilled(ImVec2(box.x, top), ImVec2(box.x + box.w, top + 1), edge);
  dl->AddRectFilled(ImVec2(box.x, top + h - 1), ImVec2(box.x + box.w, top + h), edge);
}

// Press, drag and wheel over the map.
void handleInput(Doc& d, State& st, const EditorView& v, const Geometry& g, const ui::Rect& box) {
  ImGui::SetCursorScreenPos(ImVec2(box.x, box.y));
  ImGui::InvisibleButton("##minimap", ImVec2(std::max(1.0f, box.w), std::max(1.0f, box.h)));
  const ImGuiIO& io = ImGui::GetIO();
  const float y = io.MousePos.y - box.y;
  auto scrollToPointer = [&] {
    if (auto to = scrollTo(v, g, y, st.grip)) {
      d.st->setScrollY(*to);
      ui::requestFrame();
    }
  };
  if (ImGui::IsItemActivated()) {
    st.grip = gripAt(v, g, y);
    scrollToPointer();
  } else if (ImGui::IsItemActive() && io.MouseDelta.y != 0) {
    scrollToPointer();
  }
  if (ImGui::IsItemHovered() && io.MouseWheel != 0) {
    d.st->setScrollY(d.st->scrollY() - io.MouseWheel * d.st->lineHeight() * 3);
    ui::requestFrame();
  }
}

// The map for the document with this id, or a zero-width stand-in that asks for another frame once
// the editor's layout would give it one.
std::optional<ui::Node> view(App& a, const std::shared_ptr<State>& st) {
  if (!a.services.workbench.minimapOn) return std::nullopt;
  const Doc* doc = activeDoc(a);
  if (!doc || !doc->st) return std::nullopt;
  const uint64_t id = doc->id;
  const bool shown = geometry(viewOf(*doc)).has_value();
  ui::Box b{.width = shown ? kWidth : 0, .alignSelf = ui::Align::Stretch};
  return ui::leaf(
      b,
      [](float) {
        return ui::Size{0, 0};
      },
      [&a, st, id, shown](const ui::Rect& r) {
        Doc* d = findById(a, id);
        if (!d || !d->st) return;
        const EditorView v = viewOf(*d);
        const std::optional<Geometry> g = geometry(v);
        if (g.has_value() != shown) ui::requestFrame();  // the editor's layout changed under the map
        if (!g || !shown) return;
        const ui::Theme& t = ui::theme();
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + 1, r.y + r.h),
                                                  ui::packed(ui::withAlpha(t.Border, 0.55)));
        const ui::Rect box{r.x + 1, r.y, r.w - 1, g->drawHeight};
        ImGui::PushClipRect(ImVec2(box.x, box.y), ImVec2(box.x + box.w, box.y + box.h), true);
        paintLines(*d, st->cache, box);
        paintMarker(*g, box);
        ImGui::PopClipRect();
        handleInput(*d, *st, v, *g, box);
        if (ui::probe::recording())
          ui::probe::record({.id = "minimap", .role = "minimap", .rect = {r.x, r.y, r.w, box.h}});
      });
}

}  // namespace

void install(Services& s) {
  App& a = s.app;
  Workbench& w = s.workbench;
  auto st = std::make_shared<State>();
  s.commands.add({.id = "view.minimap",
                  .titleKey = "menu.view.minimap",
                  .icon = "",
                  .run =
                      [&w] {
                        w.minimapOn = !w.minimapOn;
                        ui::requestFrame();
                      },
                  .enabled = {}});
  s.menus.add("menu.view", menuCommand("view.minimap"));
  s.workbench.slots.add(SlotKind::EditorSide, viewSlot("minimap", 10, [&a, st] { return view(a, st); }));
}

}  // namespace app::minimap

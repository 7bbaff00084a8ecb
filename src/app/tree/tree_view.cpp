// The project tree's rows (see tree_view.h). A row is a box whose draw places an invisible button
// over it; the click is read there with the modifier keys of this frame.
#include "app/tree/tree_view.h"

#include <imgui.h>

#include <chrono>
#include <cmath>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/file_icons/file_icon_view.h"
#include "app/tree/tree_model.h"
#include "app/workbench/menu_popup.h"
#include "platform/paths.h"
#include "ui/anim.h"
#include "ui/icons.h"
#include "ui/loop.h"
#include "ui/probe.h"
#include "ui/widgets.h"

namespace app::tree {
namespace {

// Each depth level adds this many pixels of indent; a row at depth 3 starts with a 36-pixel
// spacer.
constexpr float kIndent = 12;
// Used only to turn the chevron's animated degrees into radians for std::cos and std::sin.
constexpr float kPi = 3.14159265f;

// The chevron, turned by an angle that eases towards 90 degrees while the folder is open.
ui::Node chevron(const std::string& path, bool open) {
  const ui::Color c = ui::theme().TextMuted;
  // The leaf has a fixed 11 by 12 size and ignores the width offered, so every chevron takes the
  // same room.
  return ui::leaf({.width = 11, .height = 12}, [](float) { return ui::Size{11, 12}; },
                  [path, open, c](const ui::Rect& r) {
                    // The id is built from the path, so each folder keeps its own animation state
                    // across frames; the angle moves towards 90 when open and 0 when closed over
                    // 140 ms.
                    const float deg = ui::animate(ImGui::GetID(("chev:" + path).c_str()), open ? 90.0f : 0.0f,
                                                  std::chrono::milliseconds(140));
                    ImDrawList* dl = ImGui::GetWindowDrawList();
                    const ui::Rect box{r.x + 0.5f, r.y + 2, 10, 10};
                    // The vertex count before the icon is drawn marks where the icon's vertices
                    // begin, so the loop below rotates only them and nothing drawn earlier.
                    const int first = dl->VtxBuffer.Size;
                    ui::drawIconNamed(dl, "chevron", box, c);
                    // Degrees to radians; at 90 degrees cs is 0 and sn is 1.
                    const float a = deg * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
                    const float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
                    // Rotates each new vertex about the box's centre. At 90 degrees a point 3
                    // pixels right of the centre (dx 3, dy 0) moves to x cx, y cy + 3, which is 3
                    // pixels below it because screen y grows downwards.
                    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
                      ImVec2& p = dl->VtxBuffer[i].pos;
                      const float dx = p.x - cx, dy = p.y - cy;
                      p = ImVec2(cx + dx * cs - dy * sn, cy + dx * sn + dy * cs);
                    }
                  });
}

// Ctrl is checked first, so a click with both Ctrl and Shift held counts as a Ctrl click.
ClickMod modifiers() {
  const ImGuiIO& io = ImGui::GetIO();
  if (io.KeyCtrl) return ClickMod::Ctrl;
  if (io.KeyShift) return ClickMod::Shift;
  return ClickMod::Plain;
}

// The selection emphasis wins over the active-file emphasis. The active tint and accent text
// colour apply only to a row that is not drawn as selected.
ui::Node row(App& a, const std::shared_ptr<TreeCache>& cache, const std::string& root, const Entry& e, int depth,
             bool open, bool active) {
  const ui::Theme& t = ui::theme();
  TreeState& ts = a.services.workbench.tree;
  const EntryKind kind = e.dir ? EntryKind::Dir : EntryKind::File;
  ui::Color bg{0, 0, 0, 0};
  ui::Color fg = t.Text;
  if (selEmphasis(ts, e.path, kind)) {
    bg = ui::withAlpha(t.Accent, 0.30);
  } else if (active) {
    bg = ui::withAlpha(t.Accent, 0.16);
    fg = t.Accent;
  }
  std::vector<ui::Node> items;
  // Depth 0 rows get no spacer, so top-level entries start at the row's padding.
  if (depth > 0) items.push_back(ui::box({.width = static_cast<float>(depth) * kIndent, .height = 1}));
  // Files get a blank box as wide as the chevron, so their icons line up with folders' icons at
  // the same depth.
  items.push_back(e.dir ? chevron(e.path, open) : ui::box({.width = 11, .height = 1}));
  items.push_back(file_icons::fileIconNode(e.name, e.dir ? file_icons::EntryType::Folder : file_icons::EntryType::File,
                                            "fileicon:" + e.path));
  items.push_back(ui::text(e.name, {.size = 12, .color = fg, .overflow = ui::Overflow::Ellipsis}));
  ui::Node n = ui::row({.alignSelf = ui::Align::Stretch,
                        .gap = 3,
                        .padding = ui::Insets::xy(4, 1),
                        .align = ui::Align::Center,
                        .background = bg,
                        .radius = 3},
                       std::move(items));
  // Keyed by path, so a row keeps its toolkit identity when rows above it appear or disappear.
  n.key = "tree:" + e.path;
  // The closure captures the App by reference and copies the cache pointer, root and entry, so the
  // App must outlive the node while it can still be drawn.
  n.draw = [&a, cache, root, e, bg](const ui::Rect& r) {
    TreeState& ts = a.services.workbench.tree;
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    // The button covers the whole row rectangle; each side is kept at 1 pixel at least because
    // ImGui requires a non-zero button size.
    const bool clicked = ImGui::InvisibleButton("##row", ImVec2(std::max(1.0f, r.w), std::max(1.0f, r.h)));
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // The reveal scroll happens only when this row is drawn, which needs its parent folders open.
    // The flag is cleared once, so later frames do not keep pulling the view back to the row.
    if (ts.revealPending && ts.revealPath == e.path) {
      ImGui::SetScrollHereY(0.5f);
      ts.revealPending = false;
    }
    if (clicked) {
      // Only when click() asks for activation: a folder flips its entry in ts.open and a file is
      // opened.
      if (click(ts, cache->listings, root, e.path, modifiers()) == Activate::Yes) {
        if (e.dir)
          ts.open[e.path] = !ts.open[e.path];
        else
          OpenFile(a, e.path);
      }
      // Requests another frame so the changed selection or open state is drawn without waiting for
      // input.
      ui::requestFrame();
    }
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
      ts.menuPath = e.path;
      ts.menuIsDir = e.dir;
      // The menu acts on the selection when the row is part of it, else on the row alone, which
      // becomes the selection (the file operations act on the selection).
      if (!ts.sel.count(e.path)) {
        ts.sel = {e.path};
        ts.selAnchor = e.path;
      }
      // The menu opens at the mouse's x and just under the row's bottom edge; treeBody draws it.
      cache->menuOpen = true;
      cache->menuX = ImGui::GetIO().MousePos.x;
      cache->menuY = r.y + r.h;
      ui::requestFrame();
    }
    // While probe recording is on, each drawn row reports its id, name, rectangle and whether it
    // is selected.
    if (ui::probe::recording())
      ui::probe::record({.id = "treerow:" + e.path,
                         .role = "treerow",
                         .text = e.name,
                         .rect = r,
                         .state = ts.sel.contains(e.path) ? "selected" : ""});
  };
  return n;
}

// Appends rows depth first, in the order the listings give. A folder seen for the first time is
// entered in ts.open as closed by try_emplace. The recursion goes only into open folders, one
// level deeper each time.
void addLevel(App& a, const std::shared_ptr<TreeCache>& cache, const std::string& root, const std::string& folder,
              int depth, const std::string& activePath, std::vector<ui::Node>& out) {
  TreeState& ts = a.services.workbench.tree;
  for (const Entry& e : cache->listings.entries(folder)) {
    bool open = false;
    if (e.dir) open = ts.open.try_emplace(e.path, false).first->second;
    // Only a file can be the active row, and only when a document is active; paths are compared
    // with platform::samePath.
    out.push_back(row(a, cache, root, e, depth, open, !e.dir && !activePath.empty() && platform::samePath(e.path, activePath)));
    if (open) addLevel(a, cache, root, e.path, depth + 1, activePath, out);
  }
}

}  // namespace

ui::Node treeBody(App& a, const std::shared_ptr<TreeCache>& cache) {
  // The cleaned root is both the folder listed first and the root given to click().
  const std::string root = platform::cleanPath(a.root);
  const Doc* d = activeDoc(a);
  const std::string activePath = d ? platform::cleanPath(d->path) : std::string();
  std::vector<ui::Node> rows;
  // With no folder open, no rows are added, but the menu's leaf below is still added.
  if (!a.root.empty()) addLevel(a, cache, root, root, 0, activePath, rows);
  // The context menu, drawn as an overlay after the rows.
  rows.push_back(ui::leaf({.width = 0, .height = 0}, [](float) { return ui::Size{0, 0}; }, [&a, cache](const ui::Rect&) {
    if (!cache->menuOpen) return;
    menuPopup("##treeContext", &cache->menuOpen, cache->menuX, cache->menuY, a.services.menus.items("tree.context"),
              a.services);
  }));
  return ui::column({.alignSelf = ui::Align::Stretch, .padding = ui::Insets::xy(4, 2), .align = ui::Align::Stretch},
                    std::move(rows));
}

}  // namespace app::tree

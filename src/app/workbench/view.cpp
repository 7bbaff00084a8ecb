// The window's frame: the resize guard, the title bar and the choice between the welcome view and
// the workbench (see app.h).
#include <imgui.h>

#include <memory>

#include "app/app.h"
#include "app/core/key_layer.h"
#include "app/logo.h"
#include "app/core/services.h"
#include "app/workbench/dialog_frame.h"
#include "app/workbench/menu_popup.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "ui/host.h"
#include "ui/icons.h"
#include "ui/loop.h"
#include "ui/picker.h"
#include "ui/probe.h"
#include "ui/widgets.h"

namespace app {
namespace {

constexpr float kTitleBarHeight = 32;

// The window-button glyphs, added to the icon set once.
void addWindowIcons() {
  static bool added = false;
  if (added) return;
  added = true;
  const ui::IconPart minimize[] = {ui::path("M6 12h12")};
  const ui::IconPart maximize[] = {ui::rect(6, 6, 12, 12, 1)};
  const ui::IconPart restore[] = {ui::rect(6, 9, 9, 9, 1), ui::path("M9 9V6h9v9h-3")};
  if (auto i = ui::buildIcon("win-minimize", minimize)) ui::addIcon(std::move(*i));
  if (auto i = ui::buildIcon("win-maximize", maximize)) ui::addIcon(std::move(*i));
  if (auto i = ui::buildIcon("win-restore", restore)) ui::addIcon(std::move(*i));
}

// Where this frame drew the title bar and its buttons, reported to the host after drawing.
struct TitleRects {
  ui::Rect bar;
  std::vector<ui::Rect> buttons;
};

// A leaf that remembers its rectangle as a title-bar button.
ui::Node tracked(std::shared_ptr<TitleRects> rects, ui::Node n) {
  auto inner = n.draw;
  n.draw = [rects, inner](const ui::Rect& r) {
    rects->buttons.push_back(r);
    if (inner) inner(r);
  };
  return n;
}

ui::IconButtonOptions windowButtonOptions(std::string icon, std::string id) {
  ui::IconButtonOptions o;
  o.icon = std::move(icon);
  o.iconSize = 14;
  o.color = ui::theme().TextMuted;
  o.padding = ui::Insets::xy(16, 9);
  o.radius = 0;
  o.id = std::move(id);
  return o;
}

ui::Node windowButton(std::string icon, std::string id, std::function<void()> onClick) {
  return ui::iconButton(windowButtonOptions(std::move(icon), std::move(id)), std::move(onClick));
}

// Close turns red with a white cross under the pointer, as on every desktop, so it is never
// mistaken for its quieter neighbours.
ui::Node closeButton(std::function<void()> onClick) {
  ui::IconButtonOptions o = windowButtonOptions("close", "##winClose");
  o.hoverBackground = kCloseHover;
  o.pressedBackground = kClosePressed;
  o.hoverColor = ui::rgb(0xFFFFFF);
  return ui::iconButton(o, std::move(onClick));
}

}  // namespace

// The menu button: three bars, in the accent colour while the menu bar is open.
ui::Node hamburger(App& a, std::shared_ptr<TitleRects> rects) {
  return ui::leaf({.width = 26, .height = 26}, [](float) { return ui::Size{26, 26}; }, [&a, rects](const ui::Rect& r) {
    rects->buttons.push_back(r);
    Workbench& w = a.services.workbench;
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    if (ImGui::InvisibleButton("##menuButton", ImVec2(r.w, r.h))) {
      w.menuOpen = !w.menuOpen;
      w.openMenu.clear();
      ui::post({});
    }
    const ui::Theme& t = ui::theme();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (ImGui::IsItemHovered()) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), ui::packed(t.SurfaceHover), 6);
    }
    const ui::Color c = w.menuOpen ? t.Accent : t.Text;
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    for (int i = -1; i <= 1; ++i) {
      const float y = cy + static_cast<float>(i) * 4.5f - 0.75f;
      dl->AddRectFilled(ImVec2(cx - 6, y), ImVec2(cx + 6, y + 1.5f), ui::packed(c));
    }
    ui::probe::record("menuButton", "button", i18n::T("menu.open"), r);
  });
}

// The top-level menus that have entries, in the menu bar's order.
std::vector<std::string> topMenus(const Menus& menus) {
  std::vector<std::string> out;
  for (const char* m : {"menu.file", "menu.edit", "menu.run", "menu.view", "menu.git", "menu.help"})
    if (!menus.items(m).empty()) out.push_back(m);
  return out;
}

// One button per top-level menu; a click opens its pop-up below the button.
std::vector<ui::Node> menuBar(App& a, std::shared_ptr<TitleRects> rects) {
  std::vector<ui::Node> out;
  const ui::Theme& t = ui::theme();
  for (const std::string& menu : topMenus(a.services.menus)) {
    ui::Node label = ui::row({.padding = ui::Insets::xy(9, 1), .align = ui::Align::Center},
                             {ui::text(a.services.menus.title(menu), {.size = 12, .color = t.Text})});
    auto inner = label.draw;
    label.draw = [&a, rects, menu, inner](const ui::Rect& r) {
      rects->buttons.push_back(r);
      Workbench& w = a.services.workbench;
      ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
      const bool clicked = ImGui::InvisibleButton(("##menubar." + menu).c_str(), ImVec2(r.w, r.h));
      const bool open = w.openMenu == menu;
      if (ImGui::IsItemHovered() || open) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h),
                                                  ui::packed(ui::theme().SurfaceHover), 5);
      }
      if (inner) inner(r);
      if (clicked) {
        w.openMenu = open ? std::string() : menu;
        w.menuAnchorX = r.x;
        w.menuAnchorY = r.y + r.h + 2;
        ui::post({});
      }
    };
    out.push_back(std::move(label));
  }
  return out;
}

ui::Node App::titleBar() {
  addWindowIcons();
  const ui::Theme& t = ui::theme();
  auto rects = std::make_shared<TitleRects>();
  // The custom title bar stands in for the system's: it carries the window title (the active
  // document, its modified mark and the folder), or "Corvo" with no folder open.
  std::string title = root.empty() ? "Corvo" : windowTitle(root, activeDocTitle());
  ui::WindowId w = win;
  std::vector<ui::Node> items;
  items.push_back(ui::row({.width = 40, .align = ui::Align::Center, .justify = ui::Justify::Center}, {logoImage(26)}));
  items.push_back(hamburger(*this, rects));
  if (services.workbench.menuOpen) {
    for (ui::Node& n : menuBar(*this, rects)) items.push_back(std::move(n));
  } else {
    items.push_back(ui::gapOf(2));
    items.push_back(ui::text(title, {.size = 12, .color = t.TextMuted, .overflow = ui::Overflow::Ellipsis}));
  }
  items.push_back(ui::spacer());
  // The 138-pixel zone of the window buttons.
  std::vector<ui::Node> buttons;
  buttons.push_back(tracked(rects, windowButton("win-minimize", "##winMin", [w] { ui::minimize(w); })));
  buttons.push_back(tracked(rects, windowButton(ui::isMaximized(w) ? "win-restore" : "win-maximize", "##winMax",
                                                [w] { ui::toggleMaximize(w); })));
  buttons.push_back(tracked(rects, closeButton([w] { ui::requestClose(w); })));
  items.push_back(ui::row({.width = 138, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch}, std::move(buttons)));
  ui::Node bar = ui::row({.height = kTitleBarHeight, .minHeight = kTitleBarHeight, .alignSelf = ui::Align::Stretch,
                          .gap = 4, .padding = {0, 0, 0, 8}, .align = ui::Align::Center, .background = t.Background},
                         std::move(items));
  auto inner = bar.draw;
  bar.draw = [rects, inner](const ui::Rect& r) {
    rects->bar = r;
    if (inner) inner(r);
  };
  // Reported after the tree is drawn, from the last child's draw (children draw in order).
  bar.children.push_back(ui::leaf({.width = 0, .height = 0}, [](float) { return ui::Size{0, 0}; },
                                  [rects](const ui::Rect&) {
                                    ui::reportTitleBar({.drag = {rects->bar}, .buttons = rects->buttons});
                                  }));
  return bar;
}

// The open menu's pop-up, and closing the menu bar on a press outside its buttons.
void App::menuLayer() {
  Workbench& w = services.workbench;
  if (!w.menuOpen) return;
  if (!w.openMenu.empty()) {
    bool open = true;
    menuPopup("##menuPopup", &open, w.menuAnchorX, w.menuAnchorY, services.menus.items(w.openMenu), services);
    if (!open) {
      // A choice or a click outside closes the pop-up and the bar with it.
      w.openMenu.clear();
      w.menuOpen = false;
      ui::post({});
    }
    return;
  }
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsAnyItemHovered()) {
    w.menuOpen = false;
    ui::post({});
  }
}

void App::view() {
  ui::setTheme(th);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // A jump of more than 20 % in either direction (maximise, restore) draws only the background for
  // one frame instead of laying everything out at an intermediate size.
  bool jump = lastW > 0 && lastH > 0 &&
              (size.x / lastW > 1.2f || size.x / lastW < 0.83f || size.y / lastH > 1.2f || size.y / lastH < 0.83f);
  lastW = size.x;
  lastH = size.y;
  if (jump) {
    ui::Node bg = ui::column({.grow = 1, .background = th.Background}, {});
    ui::renderFill(bg);
    ui::requestFrame();
    return;
  }
  // The bound commands of this frame's keys (the keymap), before anything reads the keyboard.
  runGlobalKeys(*this);

  std::vector<ui::Node> col;
  col.push_back(titleBar());
  if (root.empty()) {
    col.push_back(welcomeView());
  } else {
    col.push_back(workbenchView());
  }
  ui::Node frame = ui::column({.grow = 1, .align = ui::Align::Stretch, .background = th.Background}, std::move(col));
  ui::renderFill(frame);
  // Layers above the view: the menus, the folder browser and message dialogs.
  dialogLayer(services.workbench.slots);
  menuLayer();
  ui::pickerLayer();
  ui::messageDialogLayer();
}

}  // namespace app

// The window's frame: the resize guard, the title bar and the choice between the welcome view and
// the workbench (see app.h).
#include <imgui.h>

#include <memory>

#include "app/app.h"
#include "app/core/key_layer.h"
#include "app/logo.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "ui/host.h"
#include "ui/icons.h"
#include "ui/loop.h"
#include "ui/picker.h"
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

// The stand-in workbench until the real one exists: the folder's name and the empty-editor texts.
ui::Node plainWorkbench(const std::string& root) {
  const ui::Theme& t = ui::theme();
  return ui::column(
      {.grow = 1, .alignSelf = ui::Align::Stretch, .padding = {6, 8, 8, 8}, .align = ui::Align::Stretch},
      {ui::column({.grow = 1, .gap = 6, .padding = ui::Insets::all(16), .align = ui::Align::Center,
                   .justify = ui::Justify::Center, .background = t.Surface, .radius = t.cornerRadius},
                  {
                      ui::text(platform::baseName(root), {.size = 13, .color = t.Text, .weight = ui::Weight::Bold}),
                      ui::text(root, {.size = 11, .color = t.TextMuted}),
                      ui::gapOf(10),
                      ui::text(i18n::T("view.noFile"), {.size = 14, .color = t.TextMuted}),
                      // Nothing is on the left until the project tree exists.
                      ui::text(i18n::T("view.noFileHintNoTree"), {.size = 12, .color = t.TextMuted}),
                  })});
}

}  // namespace

ui::Node App::workbenchView() {
  // Rows above the editor area (the tab strip), then the editor area's first slot with something.
  std::vector<ui::Node> col = slotViews(services.workbench.slots, SlotKind::MainTop);
  ui::Node area = plainWorkbench(root);
  for (const Slot* s : services.workbench.slots.of(SlotKind::EditorArea))
    if (s->view)
      if (auto n = s->view()) {
        area = std::move(*n);
        break;
      }
  if (col.empty()) return area;
  col.push_back(std::move(area));
  return ui::column({.grow = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch}, std::move(col));
}

ui::Node App::titleBar() {
  addWindowIcons();
  const ui::Theme& t = ui::theme();
  auto rects = std::make_shared<TitleRects>();
  // The same text as the OS window title: the active document, its modified mark and the folder.
  std::string title = root.empty() ? "Corvo" : windowTitle(root, activeDocTitle());
  ui::WindowId w = win;
  std::vector<ui::Node> items;
  items.push_back(ui::gapOf(10));
  // The logo opens About until the application menu (Help → About) exists.
  ui::Node logo = logoImage(18);
  auto drawLogo = logo.draw;
  logo.draw = [this, rects, drawLogo](const ui::Rect& r) {
    rects->buttons.push_back(r);
    if (drawLogo) drawLogo(r);
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    if (ImGui::InvisibleButton("##aboutLogo", ImVec2(r.w, r.h))) services.commands.run("help.about");
  };
  items.push_back(std::move(logo));
  items.push_back(ui::gapOf(8));
  items.push_back(ui::text(title, {.size = 12, .color = t.TextMuted, .overflow = ui::Overflow::Ellipsis}));
  items.push_back(ui::spacer());
  items.push_back(tracked(rects, windowButton("win-minimize", "##winMin", [w] { ui::minimize(w); })));
  items.push_back(tracked(rects, windowButton(ui::isMaximized(w) ? "win-restore" : "win-maximize", "##winMax",
                                              [w] { ui::toggleMaximize(w); })));
  items.push_back(tracked(rects, closeButton([w] { ui::requestClose(w); })));
  ui::Node bar = ui::row({.height = kTitleBarHeight, .alignSelf = ui::Align::Stretch, .align = ui::Align::Center},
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
  // Layers above the view: the folder browser and message dialogs.
  ui::pickerLayer();
  ui::messageDialogLayer();
}

}  // namespace app

/*
 * Builds the toolkit demo page anew on every call from one static DemoState, so widget callbacks
 * that run later can hold references to it. demoView applies the theme, composes the header, the
 * sections and the status bar into a scrolling tree and renders it. It then draws the popup menu,
 * the message dialog layer and the picker layer after the page. Callbacks only write fields of the
 * state, which the next build reads back, such as status for the status bar or the menu position
 * taken from a click.
 */
#include "demo_view.h"

#include <imgui.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ui/anim.h"
#include "ui/dialogs.h"
#include "ui/icons.h"
#include "ui/picker.h"
#include "ui/textfield.h"
#include "ui/widgets.h"

using namespace ui;

namespace {

// selectedRow is -1 while no list row is chosen; menuX and menuY are set by the Menu button and
// read by menu().
struct DemoState {
  bool started = false;
  bool light = false;
  bool wrapLong = true;
  bool disabled = false;
  std::string field;
  std::string search = "中文输入 IME";
  std::string status = "Ready · 就绪";
  bool menuOpen = false;
  float menuX = 0, menuY = 0;
  bool wide = false;
  int selectedRow = -1;
};

// A function-local static lives for the whole program, so callbacks that capture &s stay valid
// after the frame that built them.
DemoState& state() {
  static DemoState s;
  return s;
}

// On when the variable is set, non-empty and not exactly "0": "1" and "00" turn it on, while ""
// and "0" do not.
bool envOn(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::string(v) != "0";
}

TextStyle sized(float size, std::optional<Color> color = std::nullopt, Weight w = Weight::Regular) {
  TextStyle t;
  t.size = size;
  t.color = color;
  t.weight = w;
  return t;
}

// A card with a title and its content below.
Node section(const char* title, std::vector<Node> children) {
  const Theme& t = theme();
  // The title is inserted first so it sits above the content in the column.
  children.insert(children.begin(), text(title, sized(13, t.TextMuted, Weight::Bold)));
  Box b;
  b.alignSelf = Align::Stretch;
  b.gap = 12;
  b.padding = Insets::all(16);
  b.align = Align::Start;
  b.background = t.Surface;
  b.border = t.Border;
  b.radius = t.cornerRadius;
  return column(b, std::move(children));
}

void sampleDialog() {
  DemoState& s = state();
  MessageOptions o;
  o.type = MessageType::Question;
  o.title = "Save changes to main.go?";
  o.message = "Your changes will be lost if you close without saving. 如果不保存，修改将会丢失。";
  o.detail = "/home/user/project/cmd/server/main.go";
  o.buttons = {"Save", "Don't Save", "Cancel"};
  o.defaultButton = 0;
  o.cancelButton = 2;
  o.destructiveButton = 1;
  // The labels are copied into the callback because o is local to this function and the callback
  // may run after it returns; the answered index picks a label, e.g. 1 gives "Don't Save".
  showMessageAsync(o, [&s, labels = o.buttons](int b) { s.status = "Dialog answered: " + labels[size_t(b)]; });
}

Node headerRow() {
  DemoState& s = state();
  const Theme& t = theme();
  Box b;
  b.alignSelf = Align::Stretch;
  b.gap = 12;
  b.align = Align::Center;
  return row(b, {
      column({.gap = 2}, {text("Corvo toolkit demo", sized(20, t.Text, Weight::Bold)),
                         text("工具包演示 · every helper in one view", sized(12, t.TextMuted))}),
      spacer(),
      checkbox("Light theme · 浅色主题", &s.light, {.id = "light"}),
      button("Show message", {.kind = ButtonKind::Primary, .icon = "info"}, [] { sampleDialog(); }),
      button("Open folder…", {.icon = "folder"},
             [&s] {
               // An empty optional from the picker is reported as a cancel.
               pickPath({.target = PickTarget::Folder, .title = "Open Folder"}, [&s](std::optional<std::string> p) {
                 s.status = p ? "Picked: " + *p : "Picker cancelled";
               });
             }),
  });
}

Node buttonsSection() {
  DemoState& s = state();
  const Theme& t = theme();
  std::vector<Node> iconRow;
  // name points at a string literal, so capturing the pointer by value keeps it valid inside the
  // callback.
  for (const char* name : {"run", "build", "test", "debug", "stop", "refresh", "search", "close"})
    iconRow.push_back(iconButton({.icon = name, .tooltip = std::string("Icon button: ") + name},
                                 [&s, name] { s.status = std::string("Clicked ") + name; }));
  iconRow.push_back(iconButton({.icon = "run", .label = "Run", .color = t.Success, .id = "run-label"},
                               [&s] { s.status = "Run pressed · 运行"; }));
  iconRow.push_back(iconButton({.icon = "clear", .label = "Clear", .color = t.Danger, .id = "clear-label"}, [] {}));
  return section("Buttons · 按钮",
                 {row({.gap = 8, .align = Align::Center},
                      {button("Normal", {}, [&s] { s.status = "Normal button"; }),
                       button("Primary", {.kind = ButtonKind::Primary}, [&s] { s.status = "Primary button"; }),
                       button("Delete", {.kind = ButtonKind::Danger, .icon = "clear"}, [&s] { s.status = "Danger button"; }),
                       button("Ghost", {.kind = ButtonKind::Ghost}, [] {}),
                       button("Disabled", {.disabled = true}, [] {}),
                       button("保存 Save", {.tooltip = "Buttons take any text · 按钮可以显示任何文字"}, [&s] { s.status = "保存"; })}),
                  row({.gap = 2, .align = Align::Center}, std::move(iconRow))});
}

Node textSection() {
  DemoState& s = state();
  const Theme& t = theme();
  TextStyle para;
  para.wrap = Wrap::Words;
  TextStyle cut;
  cut.overflow = Overflow::Ellipsis;
  cut.color = t.TextMuted;
  // The fixed width bounds the long path so the Ellipsis overflow has text to cut.
  Node ellipsis = box({.width = 260}, text("/home/user/projects/a/very/long/path/to/some/deeply/nested/file.go", cut));
  return section(
      "Text · 文字",
      {text("The quick brown fox jumps over the lazy dog. 敏捷的棕色狐狸跳过了懒狗。", para),
       box({.alignSelf = Align::Stretch},
           text("Long text wraps at word boundaries inside its box, and Chinese text wraps between characters: "
                "轻量级多语言集成开发环境，支持代码编辑、语言服务器、构建运行、调试、版本控制与终端。",
                para)),
       row({.gap = 16, .align = Align::Center},
           {text("Muted", sized(12, t.TextMuted)), text("Accent", sized(13, t.Accent)),
            text("Danger", sized(13, t.Danger)), text("Warning", sized(13, t.Warning)),
            text("Success", sized(13, t.Success)), text("Bold 粗体", sized(15, t.Text, Weight::Bold)),
            text("func main() {}", {.font = FontKind::Mono}), std::move(ellipsis)}),
       checkbox("Disable the text field", &s.disabled, {.id = "disable"})});
}

Node inputsSection() {
  DemoState& s = state();
  TextFieldOptions a;
  a.id = "name";
  a.hint = "Type here · 在此输入";
  a.minWidth = 240;
  // readOnly follows the Disable checkbox in textSection; because the options are rebuilt on every
  // call, a toggle applies at the next build.
  a.readOnly = s.disabled;
  a.onSubmit = [&s] { s.status = "Submitted: " + s.field; };
  TextFieldOptions b;
  b.id = "search";
  b.minWidth = 240;
  Node menuButton = button("Menu ▾", {.id = "menu"}, [&s] {
    // The click position is stored with the menu dropped 8 px below the pointer, and menu() places
    // the overlay there.
    ImVec2 m = ImGui::GetMousePos();
    s.menuX = m.x;
    s.menuY = m.y + 8;
    s.menuOpen = true;
  });
  return section("Inputs · 输入",
                 {row({.gap = 12, .align = Align::Center},
                      {textField(&s.field, a), textField(&s.search, b), checkbox("Wrap long lines", &s.wrapLong),
                       std::move(menuButton)})});
}

Node iconsSection() {
  const Theme& t = theme();
  std::vector<Node> rows;
  std::vector<Node> cells;
  auto names = lineIconNames();
  for (size_t i = 0; i < names.size(); ++i) {
    Box cell;
    cell.width = 92;
    cell.gap = 6;
    cell.padding = Insets::xy(4, 8);
    cell.align = Align::Center;
    cell.radius = 6;
    cell.background = t.Background;
    cells.push_back(column(cell, {icon(names[i], 24, t.Text), text(names[i], sized(11, t.TextMuted))}));
    // A row is flushed after seven cells or at the last name, so 10 names give rows of 7 and 3.
    if (cells.size() == 7 || i + 1 == names.size()) {
      rows.push_back(row({.gap = 8}, std::move(cells)));
      cells.clear();
    }
  }
  std::vector<Node> sizes;
  // A final row shows one icon at seven sizes, then a warning icon in three colours.
  for (float sz : {12.0f, 14.0f, 16.0f, 20.0f, 24.0f, 32.0f, 48.0f}) sizes.push_back(icon("debug", sz, t.Accent));
  for (Color c : {t.Danger, t.Warning, t.Success}) sizes.push_back(icon("warning", 20, c));
  rows.push_back(row({.gap = 12, .align = Align::Center}, std::move(sizes)));
  return section("Icons · 图标 (28)", {column({.gap = 8}, std::move(rows))});
}

Node listSection() {
  DemoState& s = state();
  const Theme& t = theme();
  VirtualListOptions lo;
  lo.id = "rows";
  lo.count = 10000;
  lo.rowHeight = 22;
  // t is captured by value, so the row drawer holds its own copy of the Theme, while s refers to
  // the static state. The selection fill is drawn before the row's hit area and its text.
  lo.drawRow = [&s, t](int i, const Rect& r) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (i == s.selectedRow) dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), packed(t.Selection), 4);
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    // Clicking the invisible button over the row's rect selects that row's index.
    if (ImGui::InvisibleButton("##row", ImVec2(r.w, r.h))) s.selectedRow = i;
    // Every third row, counting from index 0, gets a Chinese suffix: i = 0 gives "Row 1  · 第 1 行",
    // while i = 1 gives just "Row 2".
    std::string label = "Row " + std::to_string(i + 1) + (i % 3 == 0 ? "  · 第 " + std::to_string(i + 1) + " 行" : "");
    drawIconNamed(dl, i % 2 ? "output" : "terminal", Rect{r.x + 6, r.y + 3, 16, 16}, t.TextMuted);
    dl->AddText(ImVec2(r.x + 30, r.y + 3), packed(t.Text), label.data(), label.data() + label.size());
  };
  // An animated bar: its width moves to the target over 300 ms.
  float target = s.wide ? 1.0f : 0.3f;
  // animate yields k moving toward target over 300 ms; the fill is k times the bar width, so about
  // 30% when narrow and full when wide.
  float k = animate(ImGui::GetID("demo-bar"), target, std::chrono::milliseconds(300));
  // The leaf measures zero wide and 8 high, so its width comes from the stretching, growing box
  // around it.
  Node bar = leaf({.height = 8, .alignSelf = Align::Stretch}, [](float) { return Size{0, 8}; },
                  [k, t](const Rect& r) {
                    ImDrawList* dl = ImGui::GetWindowDrawList();
                    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), packed(t.Background), 4);
                    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w * k, r.y + r.h), packed(t.Accent), 4);
                  });
  return section("Lists, scrolling and animation · 列表与动画",
                 {box({.height = 180, .alignSelf = Align::Stretch, .padding = Insets::all(4), .background = t.Background,
                       .radius = 6},
                      virtualList({.grow = 1}, lo)),
                  row({.alignSelf = Align::Stretch, .gap = 12, .align = Align::Center},
                      {button(s.wide ? "Shrink" : "Grow", {.id = "grow"}, [&s] { s.wide = !s.wide; }),
                       box({.grow = 1}, std::move(bar))})});
}

// Shows whatever the latest callback wrote into state().status.
Node statusBar() {
  const Theme& t = theme();
  return row({.alignSelf = Align::Stretch, .gap = 8, .padding = Insets::xy(12, 6), .align = Align::Center,
              .background = t.Surface, .border = t.Border},
             {icon("output", 14, t.TextMuted), text(state().status, sized(12, t.TextMuted)), spacer(),
              text("UTF-8 · LF · 中文", sized(12, t.TextMuted))});
}

void menu() {
  DemoState& s = state();
  // pick builds one callback per item that records the choice and closes the menu; Word Wrap
  // instead toggles wrapLong without closing it.
  auto pick = [&s](const char* what) {
    return [&s, what] {
      s.status = std::string("Menu: ") + what;
      s.menuOpen = false;
    };
  };
  Node items = column({.align = Align::Stretch},
                      {menuItem("New File", {.icon = "plus", .shortcut = "Ctrl+N"}, pick("New File")),
                       menuItem("Open Folder…", {.icon = "folder", .shortcut = "Ctrl+K Ctrl+O"}, pick("Open Folder")),
                       separator(),
                       menuItem("Word Wrap", {.checked = s.wrapLong}, [&s] { s.wrapLong = !s.wrapLong; }),
                       menuItem("Run Tests", {.icon = "test", .shortcut = "F6", .disabled = true}, pick("Run Tests")),
                       menuItem("Delete", {.icon = "clear", .danger = true}, pick("Delete")),
                       menuItem("退出 Quit", {.shortcut = "Ctrl+Q"}, pick("Quit"))});
  OverlayOptions oo;
  oo.x = s.menuX;
  oo.y = s.menuY;
  oo.width = 260;
  LayerEvent ev = overlay("demo-menu", &s.menuOpen, std::move(items), oo);
  // Any event other than None is treated as a dismissal, with Escape told apart from every other
  // kind.
  if (ev != LayerEvent::None) s.status = ev == LayerEvent::Escape ? "Menu closed by Escape" : "Menu closed by a click outside";
}

}  // namespace

void demoView() {
  DemoState& s = state();
  // Environment switches are read only on the first call; later calls keep whatever the toggles
  // have set.
  if (!s.started) {
    s.started = true;
    s.light = envOn("CORVO_DEMO_LIGHT");
    if (envOn("CORVO_DEMO_DIALOG")) sampleDialog();
  }
  // The theme is set on every call from s.light, so the checkbox switches colour schemes at the
  // next build.
  setTheme(s.light ? builtinLightTheme() : builtinDarkTheme());
  const Theme& t = theme();

  Node page = column({.gap = 14, .padding = Insets::all(20), .align = Align::Stretch},
                     {headerRow(), buttonsSection(), textSection(), inputsSection(), iconsSection(), listSection()});
  Node root = column({.align = Align::Stretch, .background = t.Background},
                     {scrollArea({.grow = 1}, std::move(page), {.id = "page"}), statusBar()});
  renderFill(root);
  // The menu, the dialog layer and the picker layer are drawn after the page on every call.
  menu();
  messageDialogLayer();
  pickerLayer();
}

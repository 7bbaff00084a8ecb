// The in-window file and folder browser behind pickPath: a modal card with the title, up and home
// buttons, a path field, the listing, the current choice and the two buttons (see picker_browser.h).
#include "ui/picker_browser.h"

#include <imgui.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/dirs.h"
#include "ui/icons.h"
#include "ui/loop.h"
#include "ui/textfield.h"
#include "ui/widgets.h"
#include "ui/widgets_internal.h"

namespace fs = std::filesystem;

namespace ui {
namespace {

// The single open browser, owned by current(); draw-time lambdas hold references to it only for
// the frame being built.
struct Browser {
  PickOptions opts;
  PickDone done;
  std::string dir;       // the folder listed
  std::string field;     // the path field's text
  std::vector<FolderEntry> entries;
  std::string error;     // why the last folder could not be listed
  // Index into entries, or -1 for none; navigate resets it because the indices belong to the old
  // listing.
  int selected = -1;
  bool shown = true;
  // Set while the browser is drawn and applied after it: the list must not change under its rows.
  std::optional<std::string> goTo;
  std::optional<std::string> openFile;
};

// Null while no browser is open; pickerLayer does nothing then.
std::unique_ptr<Browser>& current() {
  static std::unique_ptr<Browser> b;
  return b;
}

// weakly_canonical resolves "..", "." and links in the part of the path that exists. On any
// failure dir, field and entries are left as they were, so the previous listing stays visible
// under the error.
void navigate(Browser& b, const std::string& target) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(target, ec), ec);
  if (ec) {
    b.error = target + ": " + ec.message();
    return;
  }
  auto list = listFolder(p.string(), b.opts.target);
  if (!list) {
    // Keep showing the folder we were in; the path field keeps what was typed.
    b.error = list.error();
    return;
  }
  b.dir = p.string();
  b.field = b.dir;
  b.entries = std::move(*list);
  b.error.clear();
  b.selected = -1;
}

// Precondition: i is a valid index into entries.
std::string childPath(const Browser& b, int i) { return (fs::path(b.dir) / b.entries[size_t(i)].name).string(); }

// What OK would return now, or empty when nothing fits the target.
std::string choice(const Browser& b) {
  // For a folder target the current folder itself counts as the answer unless a subfolder is
  // selected. For a file target only a selected file counts, and the empty result disables Open.
  bool sel = b.selected >= 0 && b.selected < int(b.entries.size());
  if (b.opts.target == PickTarget::Folder) return sel && b.entries[size_t(b.selected)].isDir ? childPath(b, b.selected) : b.dir;
  return sel && !b.entries[size_t(b.selected)].isDir ? childPath(b, b.selected) : std::string();
}

// The owner is moved out before `done` runs, so current() is already null and `done` may open a
// new picker while this Browser stays alive for the call. Callers must not touch the Browser
// afterwards.
void close(std::optional<std::string> result) {
  std::unique_ptr<Browser> b = std::move(current());
  if (b && b->done) b->done(std::move(result));
}

Node entryList(Browser& b) {
  VirtualListOptions lo;
  lo.id = "entries";
  lo.count = int(b.entries.size());
  lo.rowHeight = 26;
  lo.drawRow = [&b](int i, const Rect& r) {
    const Theme& t = theme();
    const FolderEntry& e = b.entries[size_t(i)];
    // A double-click on a folder only queues goTo, because navigating now would replace entries
    // while rows are still being drawn. A double-click on a file selects it and queues openFile,
    // which pickerLayer turns into a chosen answer.
    detail::ItemState st = detail::interact("row", r, false);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    Color bg = i == b.selected ? t.Selection : st.hovered ? t.SurfaceHover : Color{0, 0, 0, 0};
    if (bg.a) dl->AddRectFilled(detail::minOf(r), detail::maxOf(r), packed(bg), 4);
    drawIconNamed(dl, e.isDir ? "folder" : "file", Rect{r.x + 8, r.y + 5, 16, 16}, e.isDir ? t.Accent : t.TextMuted);
    TextStyle ts;
    ts.overflow = Overflow::Ellipsis;
    ImVec2 sz = detail::measureText(e.name, ts, 0);
    detail::drawText(dl, ImVec2(r.x + 32, std::round(r.y + (r.h - sz.y) / 2)), e.name, ts, t.Text, 0, r.w - 40);
    detail::record(e.name, "row", e.name, r, t.Text, bg, {}, i == b.selected ? "selected" : "");
    if (st.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
      if (e.isDir) {
        b.goTo = childPath(b, i);
      } else {
        b.selected = i;
        b.openFile = childPath(b, i);
      }
    } else if (st.clicked) {
      b.selected = i;
    }
  };
  Box lb;
  lb.grow = 1;
  lb.alignSelf = Align::Stretch;
  lb.background = theme().Background;
  lb.radius = 6;
  lb.padding = Insets::all(4);
  return box(lb, virtualList(Box{.grow = 1, .alignSelf = Align::Stretch}, lo));
}

}  // namespace

// An already open browser is closed first, and its `done` receives nullopt. If the start folder
// cannot be listed, dir is still empty and "/" is tried, while the error text stays on screen.
// requestFrame makes the card appear even when nothing else is moving.
void openBrowser(PickOptions opts, PickDone done) {
  if (current()) close(std::nullopt);
  auto b = std::make_unique<Browser>();
  b->opts = std::move(opts);
  b->done = std::move(done);
  navigate(*b, b->opts.startDir.empty() ? platform::homeDir() : b->opts.startDir);
  if (b->dir.empty()) navigate(*b, "/");
  current() = std::move(b);
  requestFrame();
}

// Buttons, Escape and rows only record what happened while the tree is built and drawn; the answer
// is acted on after modalLayer returns. A chosen file queued in the same frame as Escape wins,
// because choose runs last. goTo is applied only when the browser stays open.
void pickerLayer() {
  Browser* bp = current().get();
  if (!bp) return;
  Browser& b = *bp;
  const Theme& t = theme();
  // The answer of this frame: none yet, cancelled, or a chosen path.
  enum class Answer { None, Cancel, Chosen } answered = Answer::None;
  std::string resultPath;
  auto cancel = [&] { answered = Answer::Cancel; };
  auto choose = [&](const std::string& p) {
    answered = Answer::Chosen;
    resultPath = p;
  };

  TextStyle title;
  title.size = 15;
  title.weight = Weight::Bold;
  std::string titleText = b.opts.title.empty() ? (b.opts.target == PickTarget::Folder ? "Open Folder" : "Open File")
                                               : b.opts.title;
  TextFieldOptions fo;
  fo.id = "path";
  // Enter navigates to the typed text; when that fails, the field keeps what was typed because
  // navigate leaves it alone.
  fo.onSubmit = [&b] { b.goTo = b.field; };
  std::vector<Node> nav = {
      iconButton({.icon = "up", .tooltip = b.opts.texts.up, .iconSize = 18, .padding = Insets::all(5),
                  .id = "up"},
                 [&b] { b.goTo = fs::path(b.dir).parent_path().string(); }),
      iconButton({.icon = "home", .tooltip = b.opts.texts.home, .iconSize = 18, .padding = Insets::all(5),
                  .id = "home"},
                 [&b] { b.goTo = platform::homeDir(); }),
      textField(&b.field, fo),
  };
  // The last node of nav is the path field, so it takes the rest of the row width.
  nav.back().box.grow = 1;
  std::vector<Node> body = {text(titleText, title), row({.alignSelf = Align::Stretch, .gap = 4, .align = Align::Center}, std::move(nav))};
  if (!b.error.empty()) {
    TextStyle es;
    es.size = 12;
    es.color = t.Danger;
    es.wrap = Wrap::Words;
    body.push_back(text(b.error, es));
  }
  body.push_back(entryList(b));
  // Computed once before drawing, and the Open button captures a copy, so clicking Open returns
  // exactly the path shown beside it.
  std::string chosen = choice(b);
  TextStyle cs;
  cs.size = 12;
  cs.color = t.TextMuted;
  cs.overflow = Overflow::Ellipsis;
  Node chosenText = text(chosen, cs);
  chosenText.box.grow = 1;
  body.push_back(row({.alignSelf = Align::Stretch, .gap = 8, .align = Align::Center},
                     {std::move(chosenText),
                      button(b.opts.texts.cancel, {.id = "cancel", .minWidth = 76}, [&] { cancel(); }),
                      button(b.opts.texts.open,
                             {.kind = ButtonKind::Primary, .disabled = chosen.empty(), .id = "open", .minWidth = 76},
                             [&, chosen] { choose(chosen); })}));
  // The card has a fixed height: the content fills it so the list takes what is left.
  Node content =
      column({.grow = 1, .alignSelf = Align::Stretch, .gap = 10, .padding = Insets::all(16), .align = Align::Stretch},
             std::move(body));
  ModalOptions mo;
  mo.width = 600;
  mo.height = 480;
  mo.outsideClick = OutsideClick::Report;
  // Only Escape is handled here; an outside click is reported but leaves the browser open.
  LayerEvent ev = modalLayer("picker", &b.shown, std::move(content), mo);
  if (ev == LayerEvent::Escape) cancel();
  if (b.openFile) choose(*b.openFile);
  if (answered == Answer::Cancel) {
    close(std::nullopt);
  } else if (answered == Answer::Chosen) {
    close(resultPath);
  } else if (b.goTo) {
    // goTo is moved out and cleared before navigating. For "/" the Up button asks for parent_path,
    // which is "/" again, so the listing stays where it is.
    std::string target = std::move(*b.goTo);
    b.goTo.reset();
    navigate(b, target);
  }
}

}  // namespace ui

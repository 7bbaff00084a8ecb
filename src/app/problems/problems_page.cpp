// The Problems page (see problems_page.h).
#include "app/problems/problems_page.h"

#include <imgui.h>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/lang_servers/lang_servers.h"
#include "app/problems/problems.h"
#include "app/problems/workspace_check.h"
#include "app/workbench/icon_button.h"
#include "i18n/catalog.h"
#include "ui/clipboard.h"
#include "ui/fonts.h"
#include "ui/widgets.h"

namespace app::problems {
namespace {

// Per-page state shared by the page closure, the list's row drawer and the copy commands; `rows`
// is rebuilt from allProblems at the start of every frame, so `selected` is an index into that
// frame's list and stays on the same index, not the same problem, when rows change.
struct PageState {
  int selected = -1;
  std::vector<Problem> rows;  // as drawn this frame
};

// Severity 1 is a warning, 2 and 3 are muted, and every other value, 0 included, gets the error
// colour.
ui::Color severityColor(int severity) {
  const ui::Theme& t = ui::theme();
  if (severity == 1) return t.Warning;
  if (severity == 2 || severity == 3) return t.TextMuted;
  return t.Danger;
}

// Rows with an empty Source come from language servers and the rest from the workspace check; e.g.
// two server rows and one vet row give the counts 2 and 1.
ui::Node header(const std::vector<Problem>& rows, const Problems& store) {
  const ui::Theme& t = ui::theme();
  int server = 0, workspace = 0;
  for (const Problem& p : rows) (p.Source.empty() ? server : workspace)++;
  std::vector<ui::Node> items;
  items.push_back(ui::text(i18n::Tf("panel.srcCount", server, workspace), {.size = 10, .color = t.TextMuted}));
  items.push_back(ui::spacer());
  items.push_back(ui::text(i18n::T(store.check.on ? "panel.checking" : "panel.checkAll"), {.size = 10, .color = t.TextMuted}));
  return ui::row({.alignSelf = ui::Align::Stretch, .padding = ui::Insets::xy(10, 2), .align = ui::Align::Center},
                 std::move(items));
}

// The index must also fall inside this frame's rows, because a command can run after the rows have
// shrunk.
bool hasSelection(const PageState& st) { return st.selected >= 0 && st.selected < static_cast<int>(st.rows.size()); }

void copyLine(const PageState& st) {
  if (hasSelection(st)) ui::setClipboardText(problemLineText(st.rows[static_cast<size_t>(st.selected)]));
}

void copyAll(const PageState& st) {
  if (!st.rows.empty()) ui::setClipboardText(problemLinesText(st.rows));
}

// Opened by a right click on a row; `hasSelection` and the row count gray out items that would
// have nothing to copy.
void contextMenu(PageState& st) {
  if (!ImGui::BeginPopup("##problems-ctx")) return;
  if (ImGui::MenuItem(i18n::T("ctx.panel.copyLine").c_str(), nullptr, false, hasSelection(st))) copyLine(st);
  if (ImGui::MenuItem(i18n::T("ctx.panel.copyProblems").c_str(), nullptr, false, !st.rows.empty())) copyAll(st);
  ImGui::EndPopup();
}

ui::Node list(App& a, const std::shared_ptr<PageState>& st) {
  // The text size follows the theme at 12/13 of its font size, e.g. 13 gives 12 and 26 gives 24;
  // each row is 8 pixels taller than that.
  const float size = 12 * ui::theme().fontSize / 13;
  return ui::virtualList(
      {.grow = 1, .alignSelf = ui::Align::Stretch},
      {.id = "problems",
       .count = static_cast<int>(st->rows.size()),
       .rowHeight = size + 8,
       .drawRow = [&a, st, size](int i, const ui::Rect& r) {
         // The drawer keeps its own bounds check against the rows it was built with.
         if (i >= static_cast<int>(st->rows.size())) return;
         const Problem& p = st->rows[static_cast<size_t>(i)];
         ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
         ImGui::PushID(i);
         // ImGui rejects a zero-sized button, so a collapsed rect still gets a 1×1 item that takes
         // the row's clicks.
         ImGui::InvisibleButton("##row", ImVec2(std::max(1.0f, r.w), std::max(1.0f, r.h)));
         // The left click is only noted here; the jump waits until the row has been drawn.
         const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
         if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
           st->selected = i;
           ImGui::OpenPopup("##problems-ctx");
         }
         ImGui::PopID();
         ImDrawList* dl = ImGui::GetWindowDrawList();
         // This hover test reads the invisible button, the last item submitted.
         if (i == st->selected || ImGui::IsItemHovered())
           dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h),
                             ui::packed(i == st->selected ? ui::theme().Selection : ui::theme().SurfaceHover));
         const std::string text = problemLineText(p);
         ImFont* f = ui::fonts::font(ui::FontKind::Ui, 12);
         ui::fonts::noteText(text);
         // Clipping to the row keeps long messages from spilling into the next row or past the
         // panel's edge.
         dl->PushClipRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), true);
         dl->AddText(f, size, ImVec2(r.x + 10, r.y + 4), ui::packed(severityColor(p.Severity)), text.data(),
                     text.data() + text.size());
         dl->PopClipRect();
         if (clicked) {
           st->selected = i;
           jumpTo(a, p);
         }
       },
       .scrollTo = -1});
}

}  // namespace

void jumpTo(App& a, const Problem& p) {
  auto r = loadDocMode(a, p.Path, OpenMode::Normal);
  if (!r.ok() || !(*r)->st) return;
  Doc& d = **r;
  const textbuf::Snapshot& s = d.st->buffer().current();
  const textbuf::LineIndex line{std::max(0, p.Line - 1)};
  const int64_t col = std::max(0, p.Col - 1);
  // Server columns count UTF-16 units; the check's count bytes. Both are clamped to the line.
  const textbuf::ByteOffset at = p.Source.empty()
                                     ? s.fromLineUtf16Column({line, textbuf::Utf16Column{col}})
                                     : s.fromLineByteColumn({line, textbuf::ByteColumn{col}});
  // Moving the caret, focusing the document and setting `wantFocus` together put keyboard focus in
  // the editor instead of the panel.
  d.st->setCaret(at);
  d.st->focus();
  a.wantFocus = true;
}

void installPage(Services& s, const std::shared_ptr<Problems>& store) {
  App& a = s.app;
  auto st = std::make_shared<PageState>();
  Slot page = viewSlot("panel.problems", 20, [&a, store, st]() -> std::optional<ui::Node> {
    st->rows = allProblems(a, *store);
    // A selection beyond the new row count is dropped rather than left pointing past the end.
    if (st->selected >= static_cast<int>(st->rows.size())) st->selected = -1;
    std::vector<ui::Node> body;
    body.push_back(header(st->rows, *store));
    if (st->rows.empty()) {
      body.push_back(ui::column(
          {.grow = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Center, .justify = ui::Justify::Center},
          {ui::text(i18n::T("panel.noProblems"), {.size = 12, .color = ui::theme().TextMuted})}));
    } else {
      body.push_back(list(a, st));
    }
    // A zero-sized leaf whose draw callback begins the context menu every frame, so a popup opened
    // from a row stays open after the list is drawn.
    body.push_back(ui::leaf({}, [](float) { return ui::Size{0, 0}; }, [st](const ui::Rect&) { contextMenu(*st); }));
    return ui::column({.grow = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch}, std::move(body));
  });
  page.titleKey = "panel.problems";
  page.icon = "warning";
  // The badge counts the merged rows, so a check row repeated by an open document is counted once.
  page.badge = [&a, store] { return static_cast<int>(allProblems(a, *store).size()); };
  page.busy = [store] { return store->check.on; };
  page.actions = [&a, store]() -> std::vector<ui::Node> {
    // The Check button appears only when `hasGo` holds; the command below is enabled by folder and
    // run state alone.
    if (!lang_servers::hasGo(a)) return {};
    return {iconButton("panel.check", "test", i18n::T("panel.check"), i18n::T("panel.checkHint"), ui::theme().Text,
                       [&a, store] { RunWorkspaceCheck(a, store); })};
  };
  s.workbench.slots.add(SlotKind::PanelPage, std::move(page));
  s.commands.add({.id = "problems.workspaceCheck", .titleKey = "panel.check", .icon = "test",
                  .run = [&a, store] { RunWorkspaceCheck(a, store); },
                  .enabled = [&a, store] { return !a.root.empty() && !store->check.on; }});
  s.commands.add({.id = "problems.copyLine", .titleKey = "ctx.panel.copyLine", .icon = "",
                  .run = [st] { copyLine(*st); },
                  .enabled = [st] { return hasSelection(*st); }});
  s.commands.add({.id = "problems.copyAll", .titleKey = "ctx.panel.copyProblems", .icon = "",
                  .run = [&a, store] { ui::setClipboardText(problemLinesText(allProblems(a, *store))); },
                  .enabled = [&a, store] { return !allProblems(a, *store).empty(); }});
  s.commands.add({.id = "problems.show", .titleKey = "panel.problems", .icon = "warning",
                  .run = [&a] { a.services.workbench.showPanelPage("panel.problems"); },
                  .enabled = {}});
  // Rows of the last check name files of the folder it ran in.
  s.events.workspaceChanged.subscribe(Phase::Reset, [store](const std::string&) {
    // Raising the run number before clearing makes the result of a check still running look
    // outdated, so its rows are dropped when they arrive.
    const uint64_t run = store->check.run + 1;
    // Resetting clears the running flag, the rows and the error text together.
    store->check = {};
    store->check.run = run;
  });
}

}  // namespace app::problems

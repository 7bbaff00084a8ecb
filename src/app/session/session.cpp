// The session capability (see session.h).
#include "app/session/session.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <imgui.h>

#include "app/app.h"
#include "app/core/services.h"
#include "app/dirs.h"
#include "app/docs/docs.h"
#include "app/docs/guard.h"
#include "app/settings.h"
#include "app/workbench/panel_order.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "ui/loop.h"
#include "ui/probe.h"
#include "ui/widgets.h"

namespace app::session {

namespace {

// The sidebar view is stored as panelKind: 1 for the outline view, 0 for any other view, which
// restores as the project tree.
constexpr const char* kOutlineView = "sidebar.outline";
constexpr const char* kProjectView = "sidebar.project";

// Wall-clock nanoseconds since the epoch: the unit of RecentItem::at, which loadRecent sorts
// newest first.
int64_t nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Saves once at the end of the frame: a document closing is still listed while its event runs.
void saveSoon(App& a, const std::shared_ptr<State>& st) {
  // savePosted folds every event of one frame into one posted save; restoring skips the saves that
  // applySession's own reopened tabs cause; with no root there is no session file to write.
  if (st->restoring || a.root.empty() || st->savePosted) return;
  st->savePosted = true;
  // If the State is gone when the step runs, the save is dropped; the flag is cleared before
  // saving so a later event can post again.
  std::weak_ptr<State> weak = st;
  ui::post([&a, weak] {
    auto s = weak.lock();
    if (!s) return;
    s->savePosted = false;
    saveNow(a, *s);
  });
}

// One clickable row for a recent workspace: folder name above, full path below, 360 wide, keyed by
// its path.
ui::Node recentButton(App& a, const RecentItem& item) {
  const ui::Theme& t = ui::theme();
  const std::string name = platform::baseName(item.path);
  ui::Node n = ui::column({.width = 360, .gap = 1, .padding = ui::Insets::xy(10, 5), .radius = 6},
                          {ui::text(name, {.size = 12, .color = t.Text}),
                           ui::text(item.path, {.size = 10, .color = t.TextMuted})});
  n.key = "recent:" + item.path;
  const std::string path = item.path;
  n.draw = [&a, path, name](const ui::Rect& r) {
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    // Each side is at least one pixel, because ImGui does not accept a zero-size button.
    const bool clicked = ImGui::InvisibleButton("##recent", ImVec2(std::max(1.0f, r.w), std::max(1.0f, r.h)));
    if (ImGui::IsItemHovered()) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h),
                                                ui::packed(ui::withAlpha(ui::theme().Accent, 0.12)), 6);
    }
    if (ui::probe::recording()) ui::probe::record("recent:" + path, "button", name, r);
    // A worker only posts: the guard may ask about unsaved documents.
    if (clicked) ui::post([&a, path] { switchWorkspace(a, path); });
  };
  return n;
}

// nullopt when there are no recent folders, so the welcome view shows no empty heading.
std::optional<ui::Node> recentView(App& a, State& st) {
  // Read once per showing of the welcome view, not every frame.
  if (!st.recent) st.recent = loadRecent(configDir());
  const std::vector<RecentItem>& items = *st.recent;
  if (items.empty()) return std::nullopt;
  std::vector<ui::Node> rows;
  rows.push_back(ui::text(i18n::T("welcome.recent"), {.size = 11, .color = ui::theme().TextMuted}));
  for (const RecentItem& r : items) rows.push_back(recentButton(a, r));
  return ui::column({.width = 360, .gap = 2, .padding = ui::Insets{.top = 14}}, std::move(rows));
}

}  // namespace

// Starts from what was read, so breakpoints, terminals and the shell choice pass through
// unchanged; tabs and cursors are rebuilt from the open documents in tab order.
SessionState captureSession(App& a, const State& st) {
  const Workbench& w = a.services.workbench;
  SessionState s = st.carried;
  s.root = a.root;
  s.tabs.clear();
  s.cursors.clear();
  for (const auto& d : a.docs) {
    // View-only documents are neither listed as tabs nor stored as active.
    if (d->viewOnly) continue;
    s.tabs.push_back(d->path);
    // A document with no editor state, or a truncated one, keeps its tab but gets no cursor entry;
    // the caret is stored as a 0-based line and byte column.
    if (!d->st || d->truncated) continue;
    const textbuf::Snapshot& snap = d->buf()->current();
    textbuf::LineByteColumn at = snap.toLineByteColumn(d->st->caret());
    s.cursors[d->path] = {at.line.value, at.column.value, d->st->scrollY()};
  }
  Doc* active = activeDoc(a);
  s.active = active && !active->viewOnly ? active->path : "";
  s.panel = w.panel;
  // A panel page with no number is stored as 0.
  s.panelTab = panelNumberOfId(w.panelPage).value_or(0);
  s.panelH = w.panelH;
  s.panelOrder = panelOrderToNumbers(w.panelOrder);
  s.sidebar = w.sidebarOn;
  s.sidebarW = w.sidebar;
  s.panelKind = w.sidebarView == kOutlineView ? 1 : 0;
  // A light chrome forced for this run (CORVO_LIGHT) is not the user's choice.
  s.light = a.forcedLight ? st.carried.light.value_or(resolveLight(a.set)) : a.light;
  return s;
}

void saveNow(App& a, const State& st) {
  if (st.restoring || a.root.empty()) return;
  saveSession(configDir(), captureSession(a, st));
}

// The guard's destructor clears restoring on every way out, so the saves caused by docOpened
// during the loop below are skipped without being lost later.
void applySession(App& a, State& st, const SessionState& s) {
  struct Restoring {
    State& st;
    explicit Restoring(State& s) : st(s) { st.restoring = true; }
    ~Restoring() { st.restoring = false; }
  } restoring(st);
  st.carried = s;
  // Applied only when not forced, when the theme setting is not "system" (the system decides
  // then), and when it differs from the current one.
  if (s.light && !a.forcedLight && effectiveTheme(a.set) != "system" && *s.light != a.light) a.SetLight(*s.light);
  Workbench& w = a.services.workbench;
  if (s.sidebarW) w.sidebar = *s.sidebarW;
  if (s.sidebar) w.sidebarOn = *s.sidebar;
  if (s.panelKind) w.sidebarView = *s.panelKind == 1 ? kOutlineView : kProjectView;
  // The panel always starts closed, whatever the file's panel value says.
  w.panel = false;
  if (s.panelTab)
    if (auto id = panelIdOfNumber(*s.panelTab)) w.panelPage = *id;
  w.panelOrder = panelOrderFromNumbers(s.panelOrder);
  if (s.panelH) w.panelH = *s.panelH;
  for (const std::string& path : s.tabs) {
    std::error_code ec;
    // A tab whose file is gone or is not a regular file is skipped, as is one that fails to load.
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    auto d = loadDocMode(a, path, OpenMode::Normal);
    if (!d) continue;
    // The cursor is queued by document id, not set here; applyPendingCursor skips documents that
    // have no editor state yet.
    if (auto c = s.cursors.find(path); c != s.cursors.end()) st.pendingCursor.push_back({(*d)->id, c->second});
  }
  if (!s.active.empty())
    if (Doc* d = find(a, s.active)) a.active = d->path;
  a.syncTitle();
}

void applyPendingCursor(App& a, State& st) {
  std::vector<State::PendingCursor> pending;
  // Swapping empties the queue first, so each entry is applied once; entries for closed documents
  // or ones without editor state are dropped.
  pending.swap(st.pendingCursor);
  for (const auto& p : pending) {
    Doc* d = findById(a, p.doc);
    if (!d || !d->st) continue;
    const textbuf::Snapshot& snap = d->buf()->current();
    textbuf::LineIndex line{std::clamp<int64_t>(p.at.line, 0, snap.lastLine().value)};
    int64_t column = std::min<int64_t>(p.at.column, snap.lineLength(line));
    d->st->setCaret(snap.fromLineByteColumn({line, textbuf::ByteColumn{column}}));
    // A stored scroll of 0 leaves the editor's own scroll offset as it is.
    if (p.at.scrollY > 0) d->st->setScrollY(static_cast<float>(p.at.scrollY));
  }
  ui::post({});
}

void switchWorkspace(App& a, const std::string& path) {
  switchRoot(a, path);
  ui::post({});
}

// Phase order matters: the old workspace is saved on workspaceWillChange while its root is still
// set; the new one is restored, then announced to the recent list.
std::shared_ptr<State> install(Services& s) {
  App& a = s.app;
  auto st = std::make_shared<State>();
  AppEvents& ev = s.events;
  ev.workspaceWillChange.subscribe(Phase::Save, [&a, st](const std::string&) { saveNow(a, *st); });
  ev.workspaceChanged.subscribe(Phase::Restore, [&a, st](const std::string& root) {
    // Reset first, so a workspace with no session file does not inherit the previous one's
    // breakpoints, terminals or cursors.
    st->carried = {};
    st->pendingCursor.clear();
    if (auto loaded = loadSession(configDir(), root)) applySession(a, *st, *loaded);
    if (st->pendingCursor.empty()) return;
    std::weak_ptr<State> weak = st;
    // The carets move half a second later; if the State is gone by then, nothing happens.
    ui::after(std::chrono::milliseconds(500), [&a, weak] {
      if (auto s = weak.lock()) applyPendingCursor(a, *s);
    });
  });
  ev.workspaceChanged.subscribe(Phase::Announce, [st](const std::string& root) {
    // Stored under the absolute path; clearing the cached list makes the welcome view read it
    // again.
    addRecent(configDir(), platform::absolutePath(root), nowNanos());
    st->recent.reset();
  });
  ev.docOpened.subscribe(Phase::Save, [&a, st](Doc&) { saveSoon(a, st); });
  ev.docClosed.subscribe(Phase::Save, [&a, st](Doc&) { saveSoon(a, st); });
  ev.docMoved.subscribe(Phase::Save, [&a, st](Doc&, const std::string&) { saveSoon(a, st); });
  ev.layoutChanged.subscribe(Phase::Save, [&a, st] { saveSoon(a, st); });
  ev.themeChanged.subscribe(Phase::Save, [&a, st](bool) {
    // Theme changes before a.win is set cause no save.
    if (a.win) saveSoon(a, st);
  });
  // On quit the session is written at once rather than posted to the end of a frame.
  ev.willQuit.subscribe(Phase::Save, [&a, st] { saveNow(a, *st); });
  s.workbench.slots.add(SlotKind::Welcome, viewSlot("welcome.recent", 10, [&a, st] { return recentView(a, *st); }));
  return st;
}

}  // namespace app::session

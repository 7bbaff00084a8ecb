// The file operations' commands, dialogs and their effects on the open documents and the tree (see
// file_ops.h). The work on disk is file_ops_model.cpp.
#include "app/file_ops/file_ops.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/file_ops/file_ops_model.h"
#include "app/workbench/dialog_frame.h"
#include "i18n/catalog.h"
#include <imgui.h>
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/shell_open.h"
#include "ui/dialogs.h"
#include "ui/loop.h"
#include "ui/textfield.h"
#include "ui/widgets.h"

namespace app::file_ops {
namespace {

// The new-entry dialog's state. open and shown go to showDialog by address; dir is the target
// folder shown as the subtitle.
struct NewDialog {
  bool open = false, shown = false;
  std::string dir;
  std::string name;
  EntryKind kind = EntryKind::File;
  bool example = true;
  // Read and cleared through std::exchange when the body is built, so the field takes focus on
  // just the one frame after a refusal.
  bool refocus = false;  // Enter took the keyboard from the field; give it back after a refusal
};

// The rename dialog's state. path is the entry being renamed; name starts as its base name, set by
// beginRename.
struct RenameDialog {
  bool open = false, shown = false;
  std::string path;
  bool isDir = false;
  std::string name;
};

struct State {
  NewDialog create;
  RenameDialog rename;
};

// One per process is enough for the calls from the tree; install() replaces it for each App.
std::weak_ptr<State> gState;

// Null once the State made by install is released. The two dialog slots hold the only owning
// pointers, so beginNew and beginRename do nothing before install.
std::shared_ptr<State> state() { return gState.lock(); }

// Besides appending the line, switches the panel to the run output page so the message is visible.
void toOutput(App& a, const std::string& line) {
  appendOut(a, line);
  a.services.workbench.showPanelPage("panel.run");
}

// Closing either dialog gives the editor the keyboard back a moment later.
void closeNew(App& a, State& s) {
  s.create.open = false;
  a.focusEditorSoon();
}
void closeRename(App& a, State& s) {
  s.rename.open = false;
  a.focusEditorSoon();
}

// Nothing, returned for a name that trims to empty, leaves the dialog open without a message.
// BadName and Failed keep it open with the reason in the output. Only Created closes it.
void createNow(App& a, State& s) {
  CreateResult r = createEntry({.dir = s.create.dir,
                                .name = s.create.name,
                                .kind = s.create.kind,
                                .example = s.create.example ? GoExample::With : GoExample::Without});
  switch (r.outcome) {
    case CreateOutcome::Nothing:
      return;
    case CreateOutcome::BadName:
    case CreateOutcome::Failed:
      toOutput(a, r.message);  // the dialog stays for another name
      s.create.refocus = true;
      ui::requestFrame();
      return;
    case CreateOutcome::Created:
      break;
  }
  closeNew(a, s);
  s.create.name.clear();
  // The tree is refreshed before a new file is opened, so the new entry is listed. Folders are
  // only created, never opened.
  a.Refresh();
  if (s.create.kind == EntryKind::File) OpenFile(a, r.path);
  ui::requestFrame();
}

// The dialog closes before any checks, so every refusal below shows an alert rather than reopening
// the dialog.
void confirmRename(App& a, State& s) {
  const std::string path = s.rename.path;
  const std::string target = renameTarget(path, s.rename.name);
  closeRename(a, s);
  // An empty name, or one that resolves to the same cleaned path, closes the dialog without
  // touching the disk.
  if (target.empty() || target == platform::cleanPath(path)) {
    ui::requestFrame();
    return;
  }
  // Participants plan the edits the move needs (a Go package's imports) before anything moves.
  EntryMove move{.from = platform::cleanPath(path), .to = target, .apply = {}, .done = {}};
  // Listeners fill move.apply with edits to run after the move and move.done with actions to run
  // once it has succeeded.
  a.services.events.entryWillMove.emit(move);
  RenameResult r = renameEntry(path, target);
  if (r.outcome != RenameOutcome::Renamed) {
    alert(i18n::T("rename.failTitle"), r.message);
    return;
  }
  // The apply steps run in order, and a null step counts as success. The first error moves the
  // entry back from target to path, ignoring whether that works, and shows an alert. The remaining
  // steps, afterRename and the done hooks are then skipped, so tabs and tree keep the old paths.
  for (const auto& step : move.apply) {
    const std::string err = step ? step() : std::string();
    if (err.empty()) continue;
    (void)platform::renameNoReplace(target, path);
    alert(i18n::T("rename.moveFailTitle"), i18n::T("rename.rolledBack") + err);
    return;
  }
  // Tabs and tree are remapped before the done hooks run, so those hooks see the new paths.
  afterRename(a, path, target);
  for (const auto& d : move.done)
    if (d) d();
  ui::requestFrame();
}

ui::Node mutedHint(const std::string& text) {
  ui::TextStyle st;
  st.size = 10;
  st.color = ui::theme().TextMuted;
  return ui::text(text, st);
}

// Rebuilt on every frame while open. The example checkbox therefore appears and disappears as the
// typed name starts or stops ending in ".go", and folders get neither the checkbox nor the hint.
void newEntryDialog(App& a, State& s) {
  NewDialog& d = s.create;
  if (!d.open) return;
  DialogDesc desc;
  desc.id = "##newEntryDialog";
  desc.title = i18n::T(d.kind == EntryKind::Folder ? "file.newFolder" : "file.new");
  desc.subtitle = d.dir;
  desc.body = [&a, &s] {
    std::vector<ui::Node> body;
    ui::TextFieldOptions o;
    o.id = "newEntryName";
    o.autofocus = true;
    o.minWidth = 384;  // the dialog's inner width
    o.takeFocus = std::exchange(s.create.refocus, false);
    o.onSubmit = [&a, &s] { createNow(a, s); };
    body.push_back(ui::textField(&s.create.name, o));
    if (s.create.kind == EntryKind::File) {
      if (isGoFile(s.create.name))
        body.push_back(ui::checkbox(i18n::T("new.example"), &s.create.example));
      else
        body.push_back(mutedHint(i18n::T("new.emptyHint")));
    }
    return body;
  };
  desc.buttons = {{i18n::T("settings.ok"), true, false, [&a, &s] { createNow(a, s); }},
                  {i18n::T("palette.cancel"), false, false, [&a, &s] { closeNew(a, s); }}};
  desc.dismiss = [&a, &s] { closeNew(a, s); };
  showDialog(&d.open, &d.shown, desc);
}

void renameEntryDialog(App& a, State& s) {
  RenameDialog& d = s.rename;
  if (!d.open) return;
  DialogDesc desc;
  desc.id = "##renameEntryDialog";
  desc.title = i18n::T(d.isDir ? "dialog.renameFolder" : "dialog.renameFile");
  desc.subtitle = platform::parentPath(d.path);
  desc.body = [&a, &s] {
    std::vector<ui::Node> body;
    ui::TextFieldOptions o;
    o.id = "renameEntryName";
    o.autofocus = true;
    o.minWidth = 384;  // the dialog's inner width
    o.onSubmit = [&a, &s] { confirmRename(a, s); };
    body.push_back(ui::textField(&s.rename.name, o));
    body.push_back(mutedHint(i18n::T("rename.entryHint")));
    return body;
  };
  desc.buttons = {{i18n::T("dialog.ok"), true, false, [&a, &s] { confirmRename(a, s); }},
                  {i18n::T("dialog.cancel"), false, false, [&a, &s] { closeRename(a, s); }}};
  desc.dismiss = [&a, &s] { closeRename(a, s); };
  showDialog(&d.open, &d.shown, desc);
}

// Closes only the tabs under the deleted paths whose files are really gone. The selection and its
// anchor are cleared because they may name removed entries.
void closeGone(App& a, const std::vector<std::string>& paths) {
  std::vector<std::string> open;
  for (const auto& d : a.docs) open.push_back(d->path);
  for (const std::string& p : docsToClose(open, paths)) removeDoc(a, p);
  TreeState& t = a.services.workbench.tree;
  t.sel.clear();
  t.selAnchor.clear();
  a.Refresh();
  ui::requestFrame();
}

}  // namespace

std::vector<std::string> selectedTargets(const App& a) {
  const auto& sel = a.services.workbench.tree.sel;
  return {sel.begin(), sel.end()};  // a std::set: already sorted
}

// Example: a selection of just "/p/src/a.go" gives "/p/src". A selection of two paths, or of one
// path no longer on disk, gives the workspace root.
std::string newEntryFolder(const App& a) {
  const auto& sel = a.services.workbench.tree.sel;
  if (sel.size() == 1) {
    const std::string& p = *sel.begin();
    if (platform::folderExists(p)) return p;
    if (platform::entryExists(p)) return platform::parentPath(p);
  }
  return a.root;
}

void beginNew(App& a, const std::string& dir, EntryKind kind) {
  auto s = state();
  if (!s || dir.empty()) return;
  // Replaces the whole dialog state, so a reopened dialog starts with an empty name, the example
  // checked and no pending refocus.
  s->create = NewDialog{.open = true, .shown = false, .dir = dir, .name = {}, .kind = kind, .example = true, .refocus = false};
  (void)a;
  ui::requestFrame();
}

void beginRename(App& a, const std::string& path) {
  auto s = state();
  if (!s || path.empty()) return;
  (void)a;
  // isDir is decided when the dialog opens and only picks the title; the prefilled name is the
  // entry's base name.
  s->rename = RenameDialog{
      .open = true, .shown = false, .path = path, .isDir = platform::folderExists(path), .name = platform::baseName(path)};
  ui::requestFrame();
}

// The answer arrives later, so paths is captured by value. Choice 0 trashes, 1 deletes for good,
// and 2 or any other value does nothing.
void deletePaths(App& a, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  ui::MessageOptions o;
  o.type = ui::MessageType::Warning;
  o.title = i18n::T("file.delTitle");
  o.message = deleteQuestion(paths);
  o.buttons = {i18n::T("file.toTrash"), i18n::T("file.forever"), i18n::T("palette.cancel")};
  o.defaultButton = 0;
  o.cancelButton = 2;
  o.destructiveButton = 1;
  ui::showMessageAsync(o, [&a, paths](int choice) {
    if (choice == 0) {
      // When trashing fails, entries trashed before the failure are already gone, but no tab is
      // closed and the selection stays. Only the tree is refreshed.
      if (util::Status st = trashAll(paths); !st) {
        alert(i18n::T("file.trashFail"), st.error() + i18n::T("file.trashRetry"));
        a.Refresh();
        return;
      }
      closeGone(a, paths);
    } else if (choice == 1) {
      deleteForGoodAndClose(a, paths);
    }
  });
}

void deleteForGoodAndClose(App& a, const std::vector<std::string>& paths) {
  for (const std::string& err : deleteForGood(paths)) toOutput(a, err);
  closeGone(a, paths);
}

// Loops over a copy of the document list, so whatever moveDoc does to a.docs cannot disturb the
// loop.
void afterRename(App& a, const std::string& from, const std::string& to) {
  // Tabs follow: each document under the moved path takes its new path (watch and URI with it).
  std::vector<std::shared_ptr<Doc>> docs = a.docs;
  for (auto& d : docs) {
    auto [p, changed] = remapPath(d->path, from, to);
    if (changed) moveDoc(a, *d, p);
  }
  TreeState& t = a.services.workbench.tree;
  std::map<std::string, bool> open;
  // The expanded-folder map is rebuilt with remapped keys. If two keys land on the same path, the
  // later one in key order wins.
  for (const auto& [k, v] : t.open) open[remapPath(k, from, to).first] = v;
  t.open = std::move(open);
  std::set<std::string> sel;
  for (const std::string& p : t.sel) sel.insert(remapPath(p, from, to).first);
  t.sel = std::move(sel);
  t.selAnchor = remapPath(t.selAnchor, from, to).first;
  a.Refresh();
  a.syncTitle();
}

// Makes the dialog state, keeps only a weak pointer in gState and gives ownership to the two
// dialog slots. It then registers the commands, whose enabled checks read the tree selection, and
// fills both menus.
void install(Services& s) {
  App& a = s.app;
  auto st = std::make_shared<State>();
  gState = st;
  auto hasRoot = [&a] { return !a.root.empty(); };
  auto oneSelected = [&a] { return a.services.workbench.tree.sel.size() == 1; };
  auto anySelected = [&a] { return !a.services.workbench.tree.sel.empty(); };
  s.commands.add({.id = "file.new",
                  .titleKey = "file.new",
                  .icon = "",
                  .run = [&a] { beginNew(a, newEntryFolder(a), EntryKind::File); },
                  .enabled = hasRoot});
  s.commands.add({.id = "file.newFolder",
                  .titleKey = "file.newFolder",
                  .icon = "",
                  .run = [&a] { beginNew(a, newEntryFolder(a), EntryKind::Folder); },
                  .enabled = hasRoot});
  auto oneFile = [&a] {
    const auto& sel = a.services.workbench.tree.sel;
    return sel.size() == 1 && !platform::folderExists(*sel.begin());
  };
  s.commands.add({.id = "file.open",
                  .titleKey = "file.open",
                  .icon = "",
                  .run = [&a] {
                    auto t = selectedTargets(a);
                    if (t.size() == 1) OpenFile(a, t[0]);
                  },
                  .enabled = oneFile});
  s.commands.add({.id = "file.explorer",
                  .titleKey = "file.explorer",
                  .icon = "",
                  .run = [&a] {
                    auto t = selectedTargets(a);
                    const std::string p = t.size() == 1 ? t[0] : a.root;
                    if (util::Status st = platform::revealInFileManager(p); !st) toOutput(a, st.error());
                  },
                  .enabled = hasRoot});
  s.commands.add({.id = "file.rename",
                  .titleKey = "file.rename",
                  .icon = "",
                  .run = [&a] {
                    auto t = selectedTargets(a);
                    if (t.size() == 1) beginRename(a, t[0]);
                  },
                  .enabled = oneSelected});
  s.commands.add({.id = "file.delete",
                  .titleKey = "file.delete",
                  .icon = "",
                  .run = [&a] { deletePaths(a, selectedTargets(a)); },
                  .enabled = anySelected});
  s.commands.add({.id = "file.refresh", .titleKey = "file.refresh", .icon = "", .run = [&a] { a.Refresh(); }, .enabled = {}});
  // The project panel's "+": the new-entry menu at the pointer.
  s.commands.add({.id = "tree.newEntry",
                  .titleKey = "view.newEntry",
                  .icon = "plus",
                  .run = [&a] {
                    Workbench& w = a.services.workbench;
                    // Without an ImGui context there is no pointer to read, so the menu is
                    // anchored at the origin.
                    const ImVec2 m = ImGui::GetCurrentContext() ? ImGui::GetMousePos() : ImVec2(0, 0);
                    w.openMenu = "tree.newEntry";
                    w.menuOpen = true;
                    w.menuAnchorX = m.x;
                    w.menuAnchorY = m.y;
                    ui::requestFrame();
                  },
                  .enabled = hasRoot});

  s.menus.add("tree.newEntry", menuCommand("file.new"));
  s.menus.add("tree.newEntry", menuCommand("file.newFolder"));
  for (const char* id : {"file.new", "file.newFolder"}) s.menus.add("tree.context", menuCommand(id));
  s.menus.add("tree.context", menuSeparator());
  s.menus.add("tree.context", menuCommand("file.open"));
  s.menus.add("tree.context", menuCommand("file.rename"));
  s.menus.add("tree.context", menuSeparator());
  s.menus.add("tree.context", menuCommand("file.explorer"));
  s.menus.add("tree.context", menuSeparator());
  s.menus.add("tree.context", menuCommand("file.delete"));
  s.menus.add("tree.context", menuSeparator());
  s.menus.add("tree.context", menuCommand("file.refresh"));

  // The slot draws the dialog itself through showDialog and returns no node. The State pointer st
  // keeps the dialog state alive for as long as the slot exists.
  s.workbench.slots.add(SlotKind::Dialog, viewSlot("dialog.newEntry", 10, [&a, st]() -> std::optional<ui::Node> {
                          newEntryDialog(a, *st);
                          return std::nullopt;
                        }));
  s.workbench.slots.add(SlotKind::Dialog, viewSlot("dialog.renameEntry", 11, [&a, st]() -> std::optional<ui::Node> {
                          renameEntryDialog(a, *st);
                          return std::nullopt;
                        }));
}

}  // namespace app::file_ops

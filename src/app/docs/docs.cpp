// Open documents: lookup by path key, new documents with their editor, loading files into tabs,
// opening from any thread, removal, the document commands (save, close, find, fold) and their
// installation into the services (see docs.h).
#include "app/docs/docs.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "app/core/key_layer.h"
#include "app/core/services.h"
#include "app/docs/disk_change.h"
#include "app/docs/doc_read.h"
#include "app/docs/doc_status.h"
#include "app/docs/docs_view.h"
#include "app/docs/editor_texts.h"
#include "app/docs/guard.h"
#include "app/docs/save.h"
#include "app/settings.h"
#include "i18n/catalog.h"
#include "lsp/uri.h"
#include "platform/paths.h"
#include "syntax/languages.h"
#include "util/guarded.h"
#include "util/log.h"

namespace app {
namespace {

using ui::editor::EditorCommand;
using ui::editor::KeyChord;

// `fontSize` is the configured size with the session's zoom (App::editorTextSize).
ui::editor::EditorOptions editorOptionsFor(const settings& s, float fontSize, ui::editor::ReadOnly readOnly) {
  // An empty font family leaves the editor's default in place. The wrap guide is fixed at 120
  // columns whatever the settings say.
  ui::editor::EditorOptions o;
  if (!s.FontFamily.empty()) o.fontFamily = s.FontFamily;
  o.fontSize = fontSize;
  o.lineHeight = editorLineHeight(s);
  o.tabWidth = editorTabSize(s);
  o.indent = s.Spaces ? ui::editor::IndentWith::Spaces : ui::editor::IndentWith::Tabs;
  o.softWrap = s.SoftWrap ? ui::editor::SoftWrap::On : ui::editor::SoftWrap::Off;
  o.wrapGuide = 120;
  // `readOnly` is passed through so that a settings change can keep each editor's own read-only
  // state.
  o.readOnly = readOnly;
  return o;
}

void setReadOnly(Doc& d) {
  // Only readOnly changes; the options set by newDoc are kept.
  auto o = d.st->options();
  o.readOnly = ui::editor::ReadOnly::Yes;
  d.st->setOptions(o);
}

// Runs `c` on the active document's editor.
void runOnEditor(App& a, EditorCommand c) {
  Doc* d = activeDoc(a);
  // Does nothing when there is no active document or it has no editor.
  if (d && d->st) d->st->run(c);
}

bool hasEditor(App& a) {
  Doc* d = activeDoc(a);
  return d && d->st && editable(d->kind);
}

// The document commands: saving, closing the tab, find and fold in the active editor.
void installDocCommands(Services& s) {
  App& a = s.app;
  CommandRegistry& c = s.commands;
  // Closing a tab works for any active document, including the viewer kinds.
  auto haveDoc = [&a] { return activeDoc(a) != nullptr; };
  // Captures `c` by reference, which is fine only because it is called within this function. The
  // command closures capture only the App.
  auto editorCmd = [&](const char* id, const char* title, EditorCommand cmd) {
    c.add({.id = id,
           .titleKey = title,
           .icon = "",
           .run = [&a, cmd] { runOnEditor(a, cmd); },
           .enabled = [&a] { return hasEditor(a); }});
  };
  c.add({.id = "file.save",
         .titleKey = "menu.file.save",
         .icon = "save",
         .run = [&a] { Save(a); },
         .enabled = [&a] { return hasEditor(a); }});
  c.add(
      {.id = "file.saveAll", .titleKey = "menu.file.saveAll", .icon = "", .run = [&a] { SaveAll(a); }, .enabled = {}});
  c.add({.id = "file.closeTab",
         .titleKey = "menu.file.closeTab",
         .icon = "",
         .run = [&a] { CloseDoc(a, a.active); },
         .enabled = haveDoc});
  editorCmd("edit.find", "menu.edit.find", EditorCommand::Find);
  editorCmd("edit.replace", "menu.edit.replace", EditorCommand::Replace);
  editorCmd("edit.findNext", "menu.edit.findNext", EditorCommand::FindNext);
  editorCmd("edit.findPrevious", "menu.edit.findPrev", EditorCommand::FindPrevious);
  editorCmd("edit.toggleLineComment", "menu.edit.comment", EditorCommand::ToggleLineComment);
  editorCmd("edit.toggleFold", "menu.edit.foldToggle", EditorCommand::ToggleFold);
  editorCmd("edit.foldAll", "menu.edit.foldAll", EditorCommand::FoldAll);
  editorCmd("edit.unfoldAll", "menu.edit.unfoldAll", EditorCommand::UnfoldAll);
}

// Open editors follow the chrome's lightness and the editor settings.
void followSettingsAndTheme(Services& s) {
  App& a = s.app;
  s.events.themeChanged.subscribe(Phase::Start, [&a](bool light) {
    for (auto& d : a.docs)
      if (d->st) d->st->setColors(light ? ui::editor::lightEditorColors() : ui::editor::darkEditorColors());
  });
  s.events.settingsChanged.subscribe(Phase::Start, [&a](const settings&, const settings& now) {
    // The texts are built once per change, outside the loop, and shared by all editors.
    const ui::editor::EditorTexts texts = editorTexts();  // the language may have changed
    for (auto& d : a.docs)
      if (d->st) {
        // Each editor keeps its current read-only flag, so truncated and view-only documents stay
        // read-only after a settings change.
        d->st->setOptions(editorOptionsFor(now, a.editorTextSize(), d->st->options().readOnly));
        d->st->setTexts(texts);
      }
  });
}

void activate(App& a, Doc& d) {
  // The active document is recorded by its exact path, which activeDoc matches later.
  a.active = d.path;
  a.wantFocus = true;
  a.syncTitle();
}

Doc& append(App& a, std::unique_ptr<Doc> d) {
  // The unique_ptr becomes a shared_ptr so the view's draw closure and removeDoc can keep a
  // document alive past its removal from the list.
  a.docs.push_back(std::shared_ptr<Doc>(std::move(d)));
  Doc& doc = *a.docs.back();
  activate(a, doc);
  return doc;
}

}  // namespace

// ---- Wiring -----------------------------------------------------------------------------------------

void installDocs(Services& s) {
  App& a = s.app;
  auto st = std::make_shared<DocsState>();
  // The state is attached to the App before any subscription, because later subscribers reach it
  // through docsState.
  st->app = &a;
  a.docsState = st;
  followSettingsAndTheme(s);
  s.events.workspaceWillChange.subscribe(Phase::Reset, [&a](const std::string&) { resetDocs(a); });
  s.events.canCloseWindow.subscribe(Phase::Save, [&a] { return guardClose(a); });
  s.events.canQuit.subscribe(Phase::Save, [&a] { return guardQuit(a); });
  s.workbench.slots.add(SlotKind::EditorArea, viewSlot("editor.document", 30, [&a] { return documentView(a); }));
  s.workbench.slots.add(SlotKind::EditorArea,
                        viewSlot("editor.empty", 100, [&a] { return std::optional(emptyEditorView(a)); }));
  installDocCommands(s);
  addDocStatusItems(s);
}

DocsState& docsState(App& a) {
  // Calling docsState first performs the whole installation, including every subscription.
  if (!a.docsState) installDocs(a.services);
  return *a.docsState;
}

// ---- Lookup -----------------------------------------------------------------------------------------

std::string samePathKey(std::string_view path) {
  // For example, both "" and "." yield the same key.
  if (path.empty()) return platform::pathKey(".");
  return platform::pathKey(lsp::NormalizePath(path));
}

Doc* find(App& a, std::string_view path) {
  // Keys are compared, not raw paths, so two spellings of one file match. Each call recomputes the
  // key for every open document.
  const std::string key = samePathKey(path);
  for (auto& d : a.docs)
    if (samePathKey(d->path) == key) return d.get();
  return nullptr;
}

Doc* findById(App& a, uint64_t id) {
  for (auto& d : a.docs)
    if (d->id == id) return d.get();
  return nullptr;
}

Doc* activeDoc(App& a) {
  // Exact string match, unlike find, which compares keys.
  if (a.active.empty()) return nullptr;
  for (auto& d : a.docs)
    if (d->path == a.active) return d.get();
  return nullptr;
}

// ---- Loading ----------------------------------------------------------------------------------------

std::unique_ptr<Doc> newDoc(App& a, const std::string& path, std::string_view text) {
  auto d = std::make_unique<Doc>();
  // Ids come from a per-window counter that starts at 1 and only grows, so findById never confuses
  // a closed document with a new one.
  d->id = docsState(a).nextId++;
  d->path = path;
  d->uri = lsp::PathToURI(path);
  d->st = std::make_unique<ui::editor::Editor>(text);
  const syntax::Language& lang = syntax::languageForFile(platform::baseName(path));
  // Comment tokens come from the language matched by the file's base name.
  d->st->setCommentTokens({std::string(lang.lineComment), std::string(lang.blockOpen), std::string(lang.blockClose)});
  d->st->setOptions(editorOptionsFor(a.applied, a.editorTextSize(), ui::editor::ReadOnly::No));
  d->st->setColors(a.light ? ui::editor::lightEditorColors() : ui::editor::darkEditorColors());
  d->st->setTexts(editorTexts());
  d->st->setKeyFilter([&a](const KeyChord& k) { return editorKey(a, k); });
  return d;
}

util::Result<Doc*> loadDocMode(App& a, const std::string& path, OpenMode mode) {
  // An already open file is activated without being read again. Unlike activate, this path does
  // not set wantFocus.
  if (Doc* open = find(a, path)) {
    a.active = open->path;
    a.syncTitle();
    return open;
  }
  auto file = readDocFile(path);
  if (!file) return util::fail(file.error());
  // The file is still opened; the truncated flag makes it read-only further down.
  if (file->truncated) util::logf("打开超大文件（%d 字节），只读并截断：%s", file->size, path);

  // Non-text kinds are never decoded. They get an empty read-only editor and no file watch.
  if (!editable(file->kind)) {
    auto d = newDoc(a, path, "");
    d->kind = file->kind;
    d->truncated = file->truncated;
    setReadOnly(*d);
    Doc& doc = append(a, std::move(d));
    a.services.events.docOpened.emit(doc);
    return &doc;
  }

  // Kind and truncation are copied out first because the decoder takes the bytes over and leaves
  // `file` emptied.
  const fileKind kind = file->kind;
  const bool truncated = file->truncated;
  auto text = decodeDocFile(std::move(*file));
  if (!text) return util::fail(text.error());

  auto d = newDoc(a, path, text->text);
  // The decoded string is cleared once the editor is built from it, so `text` no longer keeps it
  // for the rest of the call.
  text->text.clear();
  d->kind = kind;
  d->enc = text->enc;
  d->truncated = truncated;
  d->viewOnly = mode == OpenMode::ViewOnly;
  // Truncated or view-only documents both get a read-only editor.
  if (d->truncated || d->viewOnly) setReadOnly(*d);

  Doc& doc = append(a, std::move(d));
  // View-only documents are not watched for changes on disk.
  if (!doc.viewOnly) startWatch(a, doc);
  a.services.events.docOpened.emit(doc);
  return &doc;
}

namespace {

// Touches nothing of the App on the caller's thread: the App lives as long as the loop that runs the
// posted closure, and everything about the documents is read there.
void openOnUi(App& a, const std::string& path, OpenMode mode, const char* failKey) {
  // Only path arithmetic runs on the caller's thread. If making the path absolute yields an empty
  // string, the raw path is used.
  std::string abs = platform::isAbsolutePath(path) ? platform::cleanPath(path) : platform::absolutePath(path);
  if (abs.empty()) abs = path;
  // The path, mode and key are copied into the closure; only the App is held by reference.
  ui::post([&a, abs, mode, failKey] {
    // A view-only request that arrives with no window is dropped.
    if (mode == OpenMode::ViewOnly && !a.win) return;
    auto r = loadDocMode(a, abs, mode);
    if (!r) alert(i18n::T(failKey), r.error());
  });
}

}  // namespace

void OpenFile(App& a, const std::string& path) { openOnUi(a, path, OpenMode::Normal, "doc.openFailed"); }

void OpenView(App& a, const std::string& path) { openOnUi(a, path, OpenMode::ViewOnly, "viewer.openFailed"); }

// ---- Removing ---------------------------------------------------------------------------------------

void removeDoc(App& a, const std::string& pathRef) {
  // Without this copy, erasing the document could leave `pathRef` dangling for the active-path
  // comparison below.
  const std::string path = pathRef;  // the caller's text may be the document's own path
  auto it = std::find_if(a.docs.begin(), a.docs.end(), [&](const auto& d) { return d->path == path; });
  if (it != a.docs.end()) {
    // Holding a shared_ptr keeps the document alive while docClosed subscribers run. It is then
    // erased by searching again, since the subscribers may have changed the list and invalidated
    // `it`.
    std::shared_ptr<Doc> d = *it;
    stopWatch(*d);
    a.services.events.docClosed.emit(*d);
    a.docs.erase(std::find(a.docs.begin(), a.docs.end(), d));
  }
  // This runs even when no document matched. The last tab becomes active, or nothing when no tabs
  // remain.
  if (a.active == path) a.active = a.docs.empty() ? std::string() : a.docs.back()->path;
  a.syncTitle();
}

void moveDoc(App& a, Doc& d, const std::string& newPath) {
  const std::string old = d.path;
  if (old == newPath) return;
  // The watch state is recorded before stopWatch, so only a document that was watched is watched
  // again at its new path.
  const bool watched = d.watch.has_value();
  stopWatch(d);
  d.path = newPath;
  d.uri = lsp::PathToURI(newPath);
  if (a.active == old) a.active = newPath;
  if (watched) startWatch(a, d);
  a.services.events.docMoved.emit(d, old);
  a.syncTitle();
}

void resetDocs(App& a) {
  // The watcher is stopped as a whole, then each document's own watch.
  docsState(a).watcher.stopAll();
  for (auto& d : a.docs) stopWatch(*d);
  // Subscribers are notified from a copy, so they may change a.docs while the loop runs.
  const std::vector<std::shared_ptr<Doc>> closing = a.docs;
  for (auto& d : closing) a.services.events.docClosed.emit(*d);
  a.docs.clear();
  a.active.clear();
  // Resetting the cached mark makes the next frame's view sync the title again.
  docsState(a).titleModified.reset();
}

// ---- Workers ----------------------------------------------------------------------------------------

void runWorker(std::string name, std::function<void()> body) {
  std::thread([name = std::move(name), body = std::move(body)] { util::runGuarded(name, body); }).detach();
}

void postToDocs(const std::weak_ptr<DocsState>& docs, std::function<void(App&)> fn) {
  ui::post([docs, fn = std::move(fn)] {
    // When the window's documents are gone, the function is skipped.
    auto s = docs.lock();
    if (s && s->app) fn(*s->app);
  });
}

void appendOut(App& a, const std::string& line) {
  // With no subscriber, the line goes to the log instead.
  if (a.services.events.outputLine.size() > 0) {
    a.services.events.outputLine.emit(line);
  } else {
    util::logf("%s", line);
  }
}

}  // namespace app

// Open documents: lookup by path key, new documents with their editor, loading files into tabs,
// opening from any thread, removal, the document commands (save, close, find, fold) and the wiring
// into App's hooks (see docs.h).
#include "app/docs.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "app/disk_change.h"
#include "app/doc_read.h"
#include "app/docs_view.h"
#include "app/editor_texts.h"
#include "app/guard.h"
#include "app/key_layer.h"
#include "app/save.h"
#include "app/settings.h"
#include "i18n/catalog.h"
#include "lsp/uri.h"
#include "platform/paths.h"
#include "syntax/code_theme.h"
#include "syntax/languages.h"
#include "util/guarded.h"
#include "util/log.h"

namespace app {
namespace {

// The code colours that go with the window theme.
const syntax::CodeTheme& codeThemeFor(bool light) {
  return syntax::codeTheme(light ? syntax::ThemeLight::Light : syntax::ThemeLight::Dark);
}


using ui::editor::EditorCommand;
using ui::editor::KeyChord;

// Unset hooks are skipped, so a concern that never filled a hook turns its step into a no-op.
void run(const std::function<void()>& hook) {
  if (hook) hook();
}

// `fontSize` is the configured size with the session's zoom (App::editorTextSize).
ui::editor::EditorOptions editorOptionsFor(const settings& s, float fontSize, ui::editor::ReadOnly readOnly) {
  ui::editor::EditorOptions o;
  // An empty family leaves the editor's default font; the wrap guide stays at column 120 whatever
  // the settings.
  if (!s.FontFamily.empty()) o.fontFamily = s.FontFamily;
  o.fontSize = fontSize;
  o.lineHeight = editorLineHeight(s);
  o.tabWidth = editorTabSize(s);
  o.indent = s.Spaces ? ui::editor::IndentWith::Spaces : ui::editor::IndentWith::Tabs;
  o.softWrap = s.SoftWrap ? ui::editor::SoftWrap::On : ui::editor::SoftWrap::Off;
  o.wrapGuide = 120;
  // The caller passes the editor's current read-only state, so reapplying settings never makes a
  // truncated or view-only document editable.
  o.readOnly = readOnly;
  return o;
}

void setReadOnly(Doc& d) {
  auto o = d.st->options();
  o.readOnly = ui::editor::ReadOnly::Yes;
  d.st->setOptions(o);
}

// Runs `c` on the active document's editor.
void runOnEditor(App& a, EditorCommand c) {
  Doc* d = activeDoc(a);
  // Does nothing without an active document or editor; the commands' enabled checks also require
  // an editable kind.
  if (d && d->st) d->st->run(c);
}

bool hasEditor(App& a) {
  Doc* d = activeDoc(a);
  // Non-text documents also get an editor (with empty text), so the kind check is what keeps save,
  // find and fold off for them.
  return d && d->st && editable(d->kind);
}

// The document commands: saving, closing the tab, find and fold in the active editor, and the steps
// later concerns fill in (enabled once their hook is set).
void installDocCommands(App& a) {
  CommandRegistry& c = a.services.commands;
  DocsState& s = docsState(a);
  auto haveDoc = [&a] { return activeDoc(a) != nullptr; };
  // Every find, replace, comment and fold command shares one enablement: an active editor whose
  // document kind is editable.
  auto editorCmd = [&](const char* id, const char* title, EditorCommand cmd) {
    c.add({.id = id, .titleKey = title, .icon = "", .run = [&a, cmd] { runOnEditor(a, cmd); },
           .enabled = [&a] { return hasEditor(a); }});
  };
  c.add({.id = "file.save", .titleKey = "menu.file.save", .icon = "save", .run = [&a] { Save(a); },
         .enabled = [&a] { return hasEditor(a); }});
  c.add({.id = "file.saveAll", .titleKey = "menu.file.saveAll", .icon = "", .run = [&a] { SaveAll(a); },
         .enabled = {}});
  c.add({.id = "file.closeTab", .titleKey = "menu.file.closeTab", .icon = "", .run = [&a] { CloseDoc(a, a.active); },
         .enabled = haveDoc});
  editorCmd("edit.find", "menu.edit.find", EditorCommand::Find);
  editorCmd("edit.replace", "menu.edit.replace", EditorCommand::Replace);
  editorCmd("edit.findNext", "menu.edit.findNext", EditorCommand::FindNext);
  editorCmd("edit.findPrevious", "menu.edit.findPrev", EditorCommand::FindPrevious);
  editorCmd("edit.toggleLineComment", "menu.edit.comment", EditorCommand::ToggleLineComment);
  editorCmd("edit.toggleFold", "menu.edit.foldToggle", EditorCommand::ToggleFold);
  // The lambdas read the hooks when they run, not when registered, so a concern that fills
  // codeActions, symbolPalette or newTerminal later enables its command then.
  DocHooks* hooks = &s.hooks;
  c.add({.id = "edit.codeActions", .titleKey = "menu.edit.codeAction", .icon = "",
         .run = [hooks] { hooks->codeActions(); }, .enabled = [hooks] { return bool(hooks->codeActions); }});
  c.add({.id = "palette.symbols", .titleKey = "menu.edit.gotoSymbol", .icon = "",
         .run = [hooks] { hooks->symbolPalette(); }, .enabled = [hooks] { return bool(hooks->symbolPalette); }});
  c.add({.id = "terminal.new", .titleKey = "menu.view.newTerminal", .icon = "",
         .run =
             [&a, hooks] {
               a.panel = true;
               a.panelTab = 3;
               // Shows the panel on tab 3 and grows a short panel: a height of 200 becomes 260,
               // while 240 or more is kept.
               if (a.panelH < 240) a.panelH = 260;
               ui::post({});
               hooks->newTerminal();
             },
         .enabled = [hooks] { return bool(hooks->newTerminal); }});
}

void activate(App& a, Doc& d) {
  a.active = d.path;
  a.wantFocus = true;
  a.syncTitle();
}

Doc& append(App& a, std::unique_ptr<Doc> d) {
  // The Doc moves to shared ownership at the end of the list; the returned reference stays valid
  // across later pushes because the Doc lives on the heap, not in the vector.
  a.docs.push_back(std::shared_ptr<Doc>(std::move(d)));
  Doc& doc = *a.docs.back();
  activate(a, doc);
  return doc;
}

}  // namespace

// ---- Wiring -----------------------------------------------------------------------------------------

void installDocs(App& a) {
  auto s = std::make_shared<DocsState>();
  // The back-pointer lets closures that hold only a weak_ptr to this state reach the App after a
  // post.
  s->app = &a;
  a.docsState = s;
  a.activeDocTitle = [&a]() -> std::optional<ActiveDocTitle> {
    Doc* d = activeDoc(a);
    if (!d) return std::nullopt;
    return ActiveDocTitle{d->path, d->unsaved()};
  };
  a.applyEditorTheme = [&a](bool light) {
    for (auto& d : a.docs)
      if (d->st) {
        // Both the editor colours and the syntax theme follow the light flag for every open
        // document that has an editor.
        d->st->setColors(light ? ui::editor::lightEditorColors() : ui::editor::darkEditorColors());
        if (d->lang) d->lang->setTheme(codeThemeFor(light));
      }
  };
  // Only the new settings are used; the editor texts are built once and shared by every document.
  a.applyEditorSettings = [&a](const settings&, const settings& now) {
    const ui::editor::EditorTexts texts = editorTexts();  // the language may have changed
    for (auto& d : a.docs)
      if (d->st) {
        d->st->setOptions(editorOptionsFor(now, a.editorTextSize(), d->st->options().readOnly));
        d->st->setTexts(texts);
      }
  };
  a.rootHooks.resetDocuments = [&a] { resetDocs(a); };
  a.openProject = [&a](const std::string& folder) { switchRoot(a, folder); };
  a.guardClose = [&a] { return guardClose(a); };
  a.guardQuit = [&a] { return guardQuit(a); };
  a.workbenchView = [&a] { return docsView(a); };
  installDocCommands(a);
}

DocsState& docsState(App& a) {
  // Installing lazily means the first caller, whichever path reaches here, wires all hooks and
  // commands.
  if (!a.docsState) installDocs(a);
  return *a.docsState;
}

// ---- Lookup -----------------------------------------------------------------------------------------

std::string samePathKey(std::string_view path) {
  // An empty path is keyed as the current folder; other paths are normalised first, so two
  // spellings of one file give one key.
  if (path.empty()) return platform::pathKey(".");
  return platform::pathKey(lsp::NormalizePath(path));
}

Doc* find(App& a, std::string_view path) {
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
  // Compares the stored string exactly, not by path key; the assignments of a.active in this file
  // all copy a document's own path.
  if (a.active.empty()) return nullptr;
  for (auto& d : a.docs)
    if (d->path == a.active) return d.get();
  return nullptr;
}

// ---- Loading ----------------------------------------------------------------------------------------

std::unique_ptr<Doc> newDoc(App& a, const std::string& path, std::string_view text) {
  auto d = std::make_unique<Doc>();
  // Each new document takes the next value of DocsState::nextId; posted closures look documents up
  // again by this id.
  d->id = docsState(a).nextId++;
  d->path = path;
  d->uri = lsp::PathToURI(path);
  d->st = std::make_unique<ui::editor::Editor>(text);
  const syntax::Language& lang = syntax::languageForFile(platform::baseName(path));
  // Comment tokens come from the language chosen for the file's base name, so toggling comments
  // follows that language.
  d->st->setCommentTokens({std::string(lang.lineComment), std::string(lang.blockOpen), std::string(lang.blockClose)});
  d->st->setOptions(editorOptionsFor(a.applied, a.editorTextSize(), ui::editor::ReadOnly::No));
  d->st->setColors(a.light ? ui::editor::lightEditorColors() : ui::editor::darkEditorColors());
  d->st->setTexts(editorTexts());
  d->lang = std::make_unique<ui::editor::LanguageLayer>(*d->st);
  d->lang->setFileName(platform::baseName(path));
  d->lang->setTheme(codeThemeFor(a.light));
  d->st->setKeyFilter([&a](const KeyChord& k) { return editorKey(a, k); });
  return d;
}

util::Result<Doc*> loadDocMode(App& a, const std::string& path, OpenMode mode) {
  // An already open document is only made active again: the file is not re-read, so unsaved edits
  // survive a second open.
  if (Doc* open = find(a, path)) {
    a.active = open->path;
    a.syncTitle();
    return open;
  }
  auto file = readDocFile(path);
  if (!file) return util::fail(file.error());
  if (file->truncated) util::logf("打开超大文件（%d 字节），只读并截断：%s", file->size, path);
  DocHooks& hooks = docsState(a).hooks;

  // Viewer kinds keep their raw bytes and an empty read-only editor and get no watch or language
  // server; a failed picture decode drops img and svg so only the file's details remain to show.
  if (!editable(file->kind)) {
    auto d = newDoc(a, path, "");
    d->kind = file->kind;
    d->fmtKey = std::string(file->fmtKey);
    d->size = file->size;
    d->truncated = file->truncated;
    d->raw = std::move(file->bytes);
    setReadOnly(*d);
    if (hooks.decodePicture) {
      if (auto st = hooks.decodePicture(*d); !st) {
        util::logf("查看器解码失败，改显示文件信息：%s: %v", path, st.error());
        d->img.reset();
        d->svg.reset();
      }
    }
    Doc& doc = append(a, std::move(d));
    run(hooks.saveSession);
    return &doc;
  }

  // The metadata is copied out before *file is moved into the decoder, after which its fields are
  // not relied on.
  const fileKind kind = file->kind;
  const std::string fmtKey(file->fmtKey);
  const int64_t size = file->size;
  const bool truncated = file->truncated;
  auto text = decodeDocFile(std::move(*file));
  if (!text) return util::fail(text.error());

  auto d = newDoc(a, path, text->text);
  text->text.clear();
  d->kind = kind;
  d->fmtKey = fmtKey;
  d->size = size;
  d->enc = text->enc;
  d->truncated = truncated;
  d->viewOnly = mode == OpenMode::ViewOnly;
  // A document read only in part, or opened as a view, cannot be edited.
  if (d->truncated || d->viewOnly) setReadOnly(*d);
  // An SVG shows as a preview only when the svgPicture hook exists and returns true.
  if (d->kind == fileKind::kindSVG && hooks.svgPicture && hooks.svgPicture(*d)) d->preview = true;

  Doc& doc = append(a, std::move(d));
  if (hooks.coverage) hooks.coverage(doc);
  // View-only documents skip the language server and the file watch; coverage still runs for every
  // text document.
  if (!doc.viewOnly) {
    if (hooks.openInServer) hooks.openInServer(doc);
    startWatch(a, doc);
  }
  run(hooks.saveSession);
  return &doc;
}

namespace {

void openOnUi(App& a, const std::string& path, OpenMode mode, const std::string& failTitle) {
  // Absolute paths are only cleaned; if resolving gives an empty string the path is used as given.
  std::string abs = platform::isAbsolutePath(path) ? platform::cleanPath(path) : platform::absolutePath(path);
  if (abs.empty()) abs = path;
  run(docsState(a).hooks.closeDiff);
  std::weak_ptr<DocsState> w = a.docsState;
  // The load runs in a later UI task; if the docs state has been destroyed or has no App by then
  // the request is dropped, and a failed load shows failTitle with the error.
  ui::post([w, abs, mode, failTitle] {
    auto s = w.lock();
    if (!s || !s->app) return;
    auto r = loadDocMode(*s->app, abs, mode);
    if (!r) alert(failTitle, r.error());
  });
}

}  // namespace

void OpenFile(App& a, const std::string& path) { openOnUi(a, path, OpenMode::Normal, i18n::T("doc.openFailed")); }

void OpenView(App& a, const std::string& path) {
  if (!a.win) return;
  openOnUi(a, path, OpenMode::ViewOnly, i18n::T("viewer.openFailed"));
}

// ---- Removing ---------------------------------------------------------------------------------------

void removeDoc(App& a, const std::string& pathRef) {
  const std::string path = pathRef;  // the caller's text may be the document's own path
  auto it = std::find_if(a.docs.begin(), a.docs.end(), [&](const auto& d) { return d->path == path; });
  if (it != a.docs.end()) {
    // The local shared_ptr keeps the Doc alive through didClose and the erase, until this block
    // ends.
    std::shared_ptr<Doc> d = *it;
    stopWatch(*d);
    if (d->opened && docsState(a).hooks.didClose) docsState(a).hooks.didClose(*d);
    a.docs.erase(it);
  }
  // Closing the active tab activates the last document in the list, or none when the list is
  // empty.
  if (a.active == path) a.active = a.docs.empty() ? std::string() : a.docs.back()->path;
  a.syncTitle();
  run(docsState(a).hooks.saveSession);
}

void resetDocs(App& a) {
  // Unlike removeDoc, this sends no didClose and saves no session; the shared watcher is stopped
  // before the per-document watches.
  docsState(a).watcher.stopAll();
  for (auto& d : a.docs) stopWatch(*d);
  a.docs.clear();
  a.active.clear();
  docsState(a).titleModified.reset();
}

// ---- Workers ----------------------------------------------------------------------------------------

void runWorker(std::string name, std::function<void()> body) {
  // The thread is detached; body runs under runGuarded with the given name.
  std::thread([name = std::move(name), body = std::move(body)] { util::runGuarded(name, body); }).detach();
}

void postToDocs(const std::weak_ptr<DocsState>& docs, std::function<void(App&)> fn) {
  // The closure runs later through ui::post and is dropped if the docs state is gone or has no
  // App.
  ui::post([docs, fn = std::move(fn)] {
    auto s = docs.lock();
    if (s && s->app) fn(*s->app);
  });
}

void appendOut(App& a, const std::string& line) {
  // Without an output hook the line goes to the log instead.
  if (auto& out = docsState(a).hooks.appendOut) {
    out(line);
  } else {
    util::logf("%s", line);
  }
}

}  // namespace app

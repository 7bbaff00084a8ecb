// The default key bindings: one row per binding. Chords are written as menus show them.
#include "app/core/keymap.h"

namespace app {

namespace {

struct Row {
  const char* chord;
  KeyContext context;
  const char* command;
};

constexpr Row kDefaultBindings[] = {
    // Files and the window.
    {"Ctrl+O", KeyContext::Anywhere, "file.openFolder"},
    {"Ctrl+S", KeyContext::Anywhere, "file.save"},
    {"Ctrl+Alt+S", KeyContext::Anywhere, "file.saveAll"},
    {"Ctrl+W", KeyContext::Anywhere, "file.closeTab"},
    // The workbench's regions.
    {"Alt+1", KeyContext::Anywhere, "view.sidebar"},
    {"Alt+0", KeyContext::Anywhere, "view.panel"},
    // The editor's text size for this session.
    {"Ctrl+=", KeyContext::Anywhere, "view.zoomIn"},
    {"Ctrl++", KeyContext::Anywhere, "view.zoomIn"},
    {"Ctrl+-", KeyContext::Anywhere, "view.zoomOut"},
    {"Ctrl+0", KeyContext::Anywhere, "view.zoomReset"},
    {"Alt+Z", KeyContext::Anywhere, "view.toggleSoftWrap"},
    {"Ctrl+Shift+M", KeyContext::Anywhere, "view.minimap"},
    // Tabs in most-recently-used order.
    {"Ctrl+Tab", KeyContext::Anywhere, "tabs.next"},
    {"Ctrl+Shift+Tab", KeyContext::Anywhere, "tabs.previous"},
    // Find, comment and fold in the active editor.
    {"Ctrl+F", KeyContext::Editor, "edit.find"},
    {"Ctrl+H", KeyContext::Editor, "edit.replace"},
    {"F3", KeyContext::Editor, "edit.findNext"},
    {"Shift+F3", KeyContext::Editor, "edit.findPrevious"},
    // F3 steps from the find field too.
    {"F3", KeyContext::Field, "edit.findNext"},
    {"Shift+F3", KeyContext::Field, "edit.findPrevious"},
    {"Ctrl+Space", KeyContext::Editor, "edit.complete"},
    {"Ctrl+/", KeyContext::Editor, "edit.toggleLineComment"},
    {"Ctrl+.", KeyContext::Editor, "edit.toggleFold"},
    {"Ctrl+Shift+[", KeyContext::Editor, "edit.toggleFold"},
    {"Alt+Enter", KeyContext::Editor, "edit.codeActions"},
    {"Ctrl+T", KeyContext::Anywhere, "palette.symbols"},
    {"Ctrl+Shift+`", KeyContext::Anywhere, "terminal.new"},
    // The menu tree's accelerators (menus/menu_tree.cpp).
    {"Ctrl+R", KeyContext::Anywhere, "palette.recentProjects"},
    {"Ctrl+,", KeyContext::Anywhere, "file.settings"},
    {"Ctrl+P", KeyContext::Anywhere, "palette.quickOpen"},
    {"Ctrl+F12", KeyContext::Anywhere, "nav.definition"},
    {"Ctrl+Shift+F", KeyContext::Anywhere, "palette.search"},
    {"F2", KeyContext::Editor, "edit.rename"},
    {"Shift+F2", KeyContext::Editor, "nav.references"},
    {"Ctrl+Shift+/", KeyContext::Editor, "edit.toggleBlockComment"},
    {"Ctrl+Alt+L", KeyContext::Editor, "edit.format"},
    {"Ctrl+F9", KeyContext::Anywhere, "run.build"},
    {"Shift+F10", KeyContext::Anywhere, "run.run"},
    {"Ctrl+Shift+F10", KeyContext::Anywhere, "test.resultTree"},
    {"Shift+F9", KeyContext::Anywhere, "debug.start"},
    {"F9", KeyContext::Anywhere, "debug.continue"},
    {"F8", KeyContext::Anywhere, "debug.stepOver"},
    {"F7", KeyContext::Anywhere, "debug.stepIn"},
    {"Shift+F8", KeyContext::Anywhere, "debug.stepOut"},
    {"Ctrl+F2", KeyContext::Anywhere, "run.stop"},
    {"Alt+F12", KeyContext::Anywhere, "terminal.show"},
    {"Ctrl+Shift+R", KeyContext::Anywhere, "view.refreshTree"},
    {"Ctrl+Shift+V", KeyContext::Anywhere, "view.togglePreview"},
    {"F5", KeyContext::Anywhere, "git.refresh"},
    {"Ctrl+Enter", KeyContext::Anywhere, "git.commit"},
    // Undo, clipboard and select all: the focused widget (the editor, a field, the palette, a terminal)
    // handles these keys itself; the rows give the menus their hints and reach the editor when nothing
    // has the keyboard.
    {"Ctrl+Z", KeyContext::Widget, "edit.undo"},
    {"Ctrl+Shift+Z", KeyContext::Widget, "edit.redo"},
    {"Ctrl+X", KeyContext::Widget, "edit.cut"},
    {"Ctrl+C", KeyContext::Widget, "edit.copy"},
    {"Ctrl+V", KeyContext::Widget, "edit.paste"},
    {"Ctrl+A", KeyContext::Widget, "edit.selectAll"},
};

}  // namespace

Keymap defaultKeymap() {
  Keymap map;
  for (const Row& r : kDefaultBindings) {
    if (auto chord = parseChord(r.chord)) map.add({*chord, r.context, r.command});
  }
  return map;
}

}  // namespace app

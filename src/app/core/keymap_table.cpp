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
    // The search palette.
    {"Ctrl+P", KeyContext::Anywhere, "palette.quickOpen"},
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

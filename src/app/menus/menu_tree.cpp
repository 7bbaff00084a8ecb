// The menu tree (see menu_tree.h). Ids follow "<area>.<action>"; the chords are rows of
// core/keymap_table.cpp, never written here.
#include "app/menus/menu_tree.h"

#include <iterator>

#include "app/core/menus.h"

namespace app {
namespace {

// The empty string marks a separator. addMenuTree tests only the command's first character, so any
// empty command id becomes a separator whatever its title key says.
constexpr const char* kSep = "";

// Each row is appended to the menu it names, in table order, so a menu's entries appear in the
// order its rows are listed here. Ten menu names are used: six title bar menus and four context
// menus. No menu starts or ends with a separator, and none has two in a row; keep it that way when
// adding rows. The title key belongs to the row, not the command. For example, edit.codeActions is
// titled "menu.edit.codeAction" in Edit and "ctx.editor.codeAction" in the editor menu, and
// output.clear appears in both Run and the output menu under different keys. One key can also
// serve several commands: "ctx.panel.copyLine" titles both output.copyLine and problems.copyLine.
// The keys for undo through select all and quit match the ones their commands register with.
// Nothing here checks that a command id exists; a row only names it.
constexpr MenuTreeRow kRows[] = {
    // File
    {"menu.file", "file.openFolder", "menu.file.openFolder"},
    {"menu.file", kSep, kSep},
    {"menu.file", "file.save", "menu.file.save"},
    {"menu.file", "file.saveAll", "menu.file.saveAll"},
    {"menu.file", kSep, kSep},
    {"menu.file", "file.closeTab", "menu.file.closeTab"},
    {"menu.file", kSep, kSep},
    {"menu.file", "palette.recentProjects", "menu.file.recent"},
    {"menu.file", "file.settings", "menu.file.settings"},
    {"menu.file", kSep, kSep},
    {"menu.file", "file.quit", "menu.file.quit"},
    // Edit
    {"menu.edit", "palette.quickOpen", "menu.edit.quickOpen"},
    {"menu.edit", "palette.symbols", "menu.edit.gotoSymbol"},
    {"menu.edit", "nav.definition", "menu.edit.definition"},
    {"menu.edit", "palette.search", "menu.edit.search"},
    {"menu.edit", kSep, kSep},
    {"menu.edit", "file.localHistory", "menu.edit.localHistory"},
    {"menu.edit", kSep, kSep},
    {"menu.edit", "edit.find", "menu.edit.find"},
    {"menu.edit", "edit.replace", "menu.edit.replace"},
    {"menu.edit", "edit.findNext", "menu.edit.findNext"},
    {"menu.edit", "edit.findPrevious", "menu.edit.findPrev"},
    {"menu.edit", kSep, kSep},
    {"menu.edit", "edit.toggleFold", "menu.edit.foldToggle"},
    {"menu.edit", "edit.foldAll", "menu.edit.foldAll"},
    {"menu.edit", "edit.unfoldAll", "menu.edit.unfoldAll"},
    {"menu.edit", kSep, kSep},
    {"menu.edit", "edit.rename", "menu.edit.rename"},
    {"menu.edit", "nav.references", "menu.edit.references"},
    {"menu.edit", "edit.codeActions", "menu.edit.codeAction"},
    {"menu.edit", kSep, kSep},
    {"menu.edit", "edit.undo", "menu.edit.undo"},
    {"menu.edit", "edit.redo", "menu.edit.redo"},
    {"menu.edit", kSep, kSep},
    {"menu.edit", "edit.cut", "menu.edit.cut"},
    {"menu.edit", "edit.copy", "menu.edit.copy"},
    {"menu.edit", "edit.paste", "menu.edit.paste"},
    {"menu.edit", kSep, kSep},
    {"menu.edit", "edit.selectAll", "menu.edit.selectAll"},
    {"menu.edit", "edit.toggleLineComment", "menu.edit.comment"},
    {"menu.edit", "edit.toggleBlockComment", "menu.edit.commentBlock"},
    {"menu.edit", kSep, kSep},
    {"menu.edit", "edit.format", "menu.edit.format"},
    // Run
    {"menu.run", "run.build", "menu.run.build"},
    {"menu.run", "run.configurations", "menu.run.configs"},
    {"menu.run", kSep, kSep},
    {"menu.run", "run.run", "menu.run.run"},
    {"menu.run", "test.resultTree", "menu.run.testTree"},
    {"menu.run", "test.package", "menu.run.testPkg"},
    {"menu.run", "test.atCursor", "menu.run.testCursor"},
    {"menu.run", "test.coverage", "menu.run.coverage"},
    {"menu.run", kSep, kSep},
    {"menu.run", "debug.start", "menu.run.debug"},
    {"menu.run", "debug.continue", "menu.run.continue"},
    {"menu.run", "debug.stepOver", "menu.run.stepOver"},
    {"menu.run", "debug.stepIn", "menu.run.stepIn"},
    {"menu.run", "debug.stepOut", "menu.run.stepOut"},
    {"menu.run", kSep, kSep},
    {"menu.run", "run.stop", "menu.run.stop"},
    {"menu.run", kSep, kSep},
    {"menu.run", "run.modTidy", "menu.run.modTidy"},
    {"menu.run", "run.restartLanguageServer", "menu.run.restartLSP"},
    {"menu.run", "run.preheatDocs", "menu.run.preheatDocs"},
    {"menu.run", kSep, kSep},
    {"menu.run", "output.clear", "menu.run.clearOutput"},
    // View
    {"menu.view", "view.sidebar", "menu.view.sidebar"},
    {"menu.view", "view.toggleInlayHints", "menu.view.inlays"},
    {"menu.view", "view.panel", "menu.view.panel"},
    {"menu.view", "terminal.new", "menu.view.newTerminal"},
    {"menu.view", "terminal.close", "menu.view.closeTerm"},
    {"menu.view", "terminal.show", "menu.view.terminal"},
    {"menu.view", "view.refreshTree", "menu.view.refreshTree"},
    {"menu.view", "view.minimap", "menu.view.minimap"},
    {"menu.view", "view.togglePreview", "menu.view.preview"},
    {"menu.view", "view.openExternal", "menu.view.openExternal"},
    {"menu.view", kSep, kSep},
    {"menu.view", "view.darkTheme", "menu.view.dark"},
    {"menu.view", "view.lightTheme", "menu.view.light"},
    {"menu.view", kSep, kSep},
    {"menu.view", "view.toggleFullScreen", "menu.view.fullScreen"},
    // Version control: the git capability titles the menu and the pull row for a Subversion copy.
    {"menu.git", "git.refresh", "menu.git.refresh"},
    {"menu.git", "git.openDiff", "menu.git.diff"},
    {"menu.git", "git.closeDiff", "menu.git.closeDiff"},
    {"menu.git", kSep, kSep},
    {"menu.git", "git.commit", "menu.git.commit"},
    {"menu.git", "git.pull", "menu.git.pull"},
    {"menu.git", "git.push", "menu.git.push"},
    // Help
    {"menu.help", "help.about", "menu.help.about"},
    {"menu.help", "help.checkUpdates", "menu.help.checkUpdates"},
    {"menu.help", kSep, kSep},
    {"menu.help", "help.shellIntegration", "menu.help.shellOn"},
    {"menu.help", kSep, kSep},
    {"menu.help", "help.openLog", "menu.help.openLog"},
    {"menu.help", "help.showLog", "menu.help.showLog"},
    // A tab's context menu: the commands act on the tab that was right-clicked (made active first).
    {"tab.context", "tabs.close", "ctx.tab.close"},
    {"tab.context", "tabs.closeLeft", "ctx.tab.closeLeft"},
    {"tab.context", "tabs.closeRight", "ctx.tab.closeRight"},
    {"tab.context", kSep, kSep},
    {"tab.context", "tabs.closeOthers", "ctx.tab.closeOthers"},
    {"tab.context", "tabs.closeAll", "ctx.tab.closeAll"},
    {"tab.context", kSep, kSep},
    {"tab.context", "tabs.closeSaved", "ctx.tab.closeSaved"},
    // The output list's menu (run and build output).
    {"output.context", "output.copyLine", "ctx.panel.copyLine"},
    {"output.context", "output.copyAll", "ctx.panel.copyOutput"},
    {"output.context", kSep, kSep},
    {"output.context", "output.clear", "ctx.panel.clear"},
    // The problems list's menu.
    {"problems.context", "problems.copyLine", "ctx.panel.copyLine"},
    {"problems.context", "problems.copyAll", "ctx.panel.copyProblems"},
    // The editor's context menu.
    {"editor.context", "edit.codeActions", "ctx.editor.codeAction"},
    {"editor.context", "nav.references", "ctx.editor.references"},
    {"editor.context", "edit.rename", "ctx.editor.rename"},
    {"editor.context", kSep, kSep},
    {"editor.context", "edit.format", "ctx.editor.format"},
    {"editor.context", "edit.find", "ctx.editor.find"},
    {"editor.context", kSep, kSep},
    {"editor.context", "view.toggleSoftWrap", "ctx.editor.softWrap"},
    {"editor.context", kSep, kSep},
    {"editor.context", "test.atCursor", "ctx.editor.testCursor"},
    {"editor.context", "test.package", "ctx.editor.testPkg"},
    {"editor.context", kSep, kSep},
    {"editor.context", "tree.revealActive", "ctx.editor.revealTree"},
    {"editor.context", "file.revealActiveInOS", "ctx.editor.revealOS"},
    {"editor.context", "file.localHistory", "ctx.editor.history"},
    {"editor.context", kSep, kSep},
    {"editor.context", "file.copyRelativePath", "ctx.editor.copyRel"},
    {"editor.context", "file.copyAbsolutePath", "ctx.editor.copyAbs"},
};

}  // namespace

// A view over the same static array addMenuTree walks, so it stays valid for the whole program.
// Callers see exactly the rows, and the order, that the menus are built from.
std::span<const MenuTreeRow> menuTree() { return {std::begin(kRows), std::end(kRows)}; }

// Appends every row of the table on each call. The table is not filtered against registered
// commands, so rows for commands that no capability registers still reach the menus.
void addMenuTree(Menus& menus) {
  // A non-empty id becomes a command entry with the row's title key, and an empty one a separator;
  // a separator's title key is never read.
  for (const MenuTreeRow& r : kRows)
    menus.add(r.menu, *r.command ? menuCommand(r.command, r.titleKey) : menuSeparator());
}

}  // namespace app

// The catalog holds exactly the interface's keys in both languages, with placeholders that agree,
// and the lookup falls back as users rely on (English -> Chinese -> the key itself).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "i18n/catalog.h"

namespace {

// Every key the interface uses, by group; written out here independently of the catalog's table.
const std::vector<std::string> kKeys = {
    // menu (79)
    "menu.file", "menu.file.openFolder", "menu.file.save", "menu.file.saveAll",
    "menu.file.closeTab", "menu.file.recent", "menu.file.settings", "menu.file.quit", "menu.edit",
    "menu.edit.quickOpen", "menu.edit.definition", "menu.edit.gotoSymbol", "menu.edit.search",
    "menu.edit.localHistory", "menu.edit.find", "menu.edit.replace", "menu.edit.findNext",
    "menu.edit.findPrev", "menu.edit.foldToggle", "menu.edit.foldAll", "menu.edit.unfoldAll",
    "menu.edit.rename", "menu.edit.references", "menu.edit.codeAction", "menu.edit.undo",
    "menu.edit.redo", "menu.edit.cut", "menu.edit.copy", "menu.edit.paste", "menu.edit.selectAll",
    "menu.edit.comment", "menu.edit.commentBlock", "menu.edit.format", "menu.run", "menu.run.build",
    "menu.run.configs", "menu.run.run", "menu.run.testTree", "menu.run.testPkg",
    "menu.run.testCursor", "menu.run.coverage", "menu.run.debug", "menu.run.continue",
    "menu.run.stepOver", "menu.run.stepIn", "menu.run.stepOut", "menu.run.stop", "menu.run.modTidy",
    "menu.run.restartLSP", "menu.run.preheatDocs", "menu.run.clearOutput", "menu.view",
    "menu.view.sidebar", "menu.view.inlays", "menu.view.panel", "menu.view.newTerminal",
    "menu.view.closeTerm", "menu.view.terminal", "menu.view.refreshTree", "menu.view.minimap",
    "menu.view.preview", "menu.view.openExternal", "menu.view.dark", "menu.view.light", "menu.git",
    "menu.git.refresh", "menu.git.diff", "menu.git.closeDiff", "menu.git.commit", "menu.git.pull",
    "menu.git.push", "menu.git.svn", "menu.git.update", "menu.help", "menu.help.about",
    "menu.help.openLog", "menu.help.showLog", "menu.help.shellOn", "menu.help.shellOff",
    // hist (4)
    "hist.title", "hist.titleSvn", "hist.titleLocal", "hist.noRoot",
    // vcs (12)
    "vcs.notRepo", "vcs.nothingToCommit", "vcs.noneSelected", "vcs.defaultMsg", "vcs.committed",
    "vcs.commitFailed", "vcs.pullOp", "vcs.updateOp", "vcs.pushOp", "vcs.noPush", "vcs.done",
    "vcs.fail",
    // settings (86)
    "settings.title", "settings.hint", "settings.language", "settings.fontSize",
    "settings.lineHeight", "settings.tabSize", "settings.indent", "settings.spaces",
    "settings.softWrap", "settings.softWrapHint", "settings.onSave", "settings.formatGo",
    "settings.organizeImp", "settings.inlays", "settings.history", "settings.autosnap",
    "settings.theme", "settings.theme.dark", "settings.theme.light", "settings.theme.system",
    "settings.docTrans", "settings.docTransHint", "settings.apiBase", "settings.apiKey",
    "settings.model", "settings.apiExample", "settings.restore", "settings.cancel", "settings.ok",
    "settings.apply", "settings.search", "settings.noMatch", "settings.page.appearance",
    "settings.page.editor", "settings.page.save", "settings.page.language", "settings.langs.group",
    "settings.langs.enable", "settings.langs.enableOn", "settings.langs.pageHint",
    "settings.langs.candidates", "settings.langs.cmdWill", "settings.langs.state",
    "settings.langs.stateIdle", "settings.langs.command", "settings.langs.commandHint",
    "settings.langs.args", "settings.langs.argsNone", "settings.langs.ready",
    "settings.langs.missing", "settings.langs.off", "settings.langs.restartOne",
    "settings.langs.resetOne", "settings.langs.restartHint", "settings.langs.tabGeneral",
    "settings.langs.tabServer", "settings.langs.tabDiag", "settings.langs.browse",
    "settings.langs.browseFilter", "settings.langs.browseAll", "settings.langs.install",
    "settings.langs.installing", "settings.langs.installNoTool", "settings.langs.installHint",
    "settings.langs.installDone", "settings.langs.installFail", "settings.langs.exts",
    "settings.langs.phpExe", "settings.langs.phpFollow", "settings.langs.phpBrowse",
    "settings.langs.phpMissing", "settings.langs.phpVersion", "settings.langs.phpHint",
    "settings.langs.diagHint", "settings.fontFamily", "settings.fontFamily.default",
    "settings.uiFont", "settings.uiFont.default", "settings.uiFontSize", "settings.accent",
    "settings.accent.auto", "settings.accent.violet", "settings.accent.green",
    "settings.accent.amber", "settings.preview", "settings.previewText",
    // dialog (11)
    "dialog.close", "dialog.ok", "dialog.cancel", "dialog.save", "dialog.renameSymbol",
    "dialog.renameFile", "dialog.renameFolder", "dialog.commit", "dialog.commitAction",
    "dialog.bpCondition", "dialog.runConfig",
    // rename (2)
    "rename.current", "rename.entryHint",
    // commit (3)
    "commit.summary", "commit.selectAll", "commit.selectNone",
    // bp (2)
    "bp.location", "bp.hint",
    // run (20)
    "run.name", "run.program", "run.args", "run.argsHint", "run.workdir", "run.stopOnEntry",
    "run.env", "run.new", "run.copy", "run.delete", "run.unnamed", "run.copySuffix", "run.noAction",
    "run.notFound", "run.notFoundBody", "run.addPath", "run.install.node", "run.install.php",
    "run.install.python", "run.install.cargo",
    // about (3)
    "about.title", "about.tagline", "about.version",
    // welcome (3)
    "welcome.open", "welcome.orShortcut", "welcome.recent",
    // view (17)
    "view.rail.project", "view.rail.outline", "view.locate", "view.newEntry", "view.refreshTree",
    "view.collapseAll", "view.expandAll", "view.noFile", "view.noFileHint", "view.close",
    "view.plainText", "view.status.pos", "view.status.lines", "view.status.changes",
    "view.status.readonly", "view.status.viewOnly", "view.tabsOverflow",
    // palette (31)
    "palette.matchCase", "palette.regex", "palette.wholeWord", "palette.empty",
    "palette.emptySymbol", "palette.searching", "palette.noRefs", "palette.noMatch",
    "palette.noFile", "palette.ctrlNav", "palette.enterOpen", "palette.escClose",
    "palette.indexCap", "palette.count", "palette.replaceTo", "palette.preview",
    "palette.calculating", "palette.replace", "palette.badRegex", "palette.noReplace",
    "palette.willReplace", "palette.replaceHint", "palette.fileCount", "palette.truncated",
    "palette.cancel", "palette.confirm", "palette.done", "palette.failed", "palette.skipLarge",
    "palette.skipUnread", "palette.skipped",
    // find (4): the editor's find and replace bar
    "find.placeholder", "find.matchOf", "find.matchCount", "find.replaceAll",
    // file (21)
    "file.new", "file.newFolder", "file.open", "file.rename", "file.gitHistory",
    "file.localHistory", "file.explorer", "file.delete", "file.deleteN", "file.refresh",
    "file.project", "file.delDir", "file.delOne", "file.delNDir", "file.delN", "file.delHint",
    "file.delTitle", "file.toTrash", "file.forever", "file.trashFail", "file.trashRetry",
    // unsaved (9)
    "unsaved.title", "unsaved.msg", "unsaved.saveAll", "unsaved.discard", "unsaved.exitHint",
    "unsaved.switchHint", "unsaved.closeMsg", "unsaved.one", "unsaved.closeTitle",
    // conflict (5)
    "conflict.title", "conflict.msg", "conflict.detail", "conflict.reload", "conflict.keep",
    // doc (7)
    "doc.openFailed", "doc.isDir", "doc.notRegular", "doc.badEncoding", "doc.deleted", "doc.deletedOut",
    "doc.reloadedOut",
    // new (3)
    "new.example", "new.emptyHint", "new.badName",
    // open (8)
    "open.askTitle", "open.askMsg", "open.askDetail", "open.here", "open.newWindow", "open.newFail",
    "open.invalidTitle", "open.invalidMsg",
    // ctx (24)
    "ctx.editor.codeAction", "ctx.editor.references", "ctx.editor.rename", "ctx.editor.format",
    "ctx.editor.find", "ctx.editor.softWrap", "ctx.editor.testCursor", "ctx.editor.testPkg",
    "ctx.editor.revealTree", "ctx.editor.revealOS", "ctx.editor.history", "ctx.editor.copyRel",
    "ctx.editor.copyAbs", "ctx.tab.close", "ctx.tab.closeLeft", "ctx.tab.closeRight",
    "ctx.tab.closeOthers", "ctx.tab.closeAll", "ctx.tab.closeSaved", "ctx.tab.closeSavedN",
    "ctx.panel.copyLine", "ctx.panel.copyOutput", "ctx.panel.copyProblems", "ctx.panel.clear",
    // status (9)
    "status.panel", "status.panelRun", "status.lspStart", "status.lspReady", "status.lspDown",
    "status.lspExit", "status.lspRestart", "status.lspDisabled", "status.lspMissingCmd",
    // lsp (6)
    "lsp.noLang", "lsp.install.go", "lsp.install.ts", "lsp.install.php", "lsp.install.python",
    "lsp.install.rust",
    // outline (2)
    "outline.notReady", "outline.noLang",
    // panel (35)
    "panel.run", "panel.problems", "panel.debug", "panel.breakpoints", "panel.test",
    "panel.coverage", "panel.terminal", "panel.check", "panel.checkHint", "panel.srcCount",
    "panel.checkAll", "panel.noProblems", "panel.build", "panel.stop", "panel.stopHint",
    "panel.clear", "panel.clearHint", "panel.hide", "panel.checking", "panel.debugPause",
    "panel.debugRun", "panel.testFail", "panel.testRunning", "panel.testAll", "panel.testPkg",
    "panel.taskDone", "panel.taskExit", "panel.taskStopped", "panel.noOutput", "panel.noTest",
    "panel.noDebug", "panel.noBreakpoints", "panel.noCoverage", "panel.noCoverageHint",
    "panel.viewTestOutput",
    // kind (9)
    "kind.text", "kind.markdown", "kind.svg", "kind.image", "kind.pdf", "kind.archive",
    "kind.office", "kind.media", "kind.binary",
    // fmt (22)
    "fmt.png", "fmt.jpeg", "fmt.gif", "fmt.bmp", "fmt.webp", "fmt.pdf", "fmt.zip", "fmt.gzip",
    "fmt.7z", "fmt.rar", "fmt.ole", "fmt.office", "fmt.elf", "fmt.exe", "fmt.sqlite", "fmt.class",
    "fmt.wasm", "fmt.font", "fmt.ogg", "fmt.flac", "fmt.mkv", "fmt.mp4",
    // viewer (11)
    "viewer.size", "viewer.readonly", "viewer.hexTitle", "viewer.openExternal", "viewer.openFailed",
    "viewer.fit", "viewer.preview", "viewer.toEditor", "viewer.toSource", "viewer.toPreview",
    "viewer.badSvg",
    // notice (5)
    "notice.pdf", "notice.office", "notice.archive", "notice.media", "notice.binary",
    // shell (6)
    "shell.view", "shell.title", "shell.added", "shell.removed", "shell.fail", "shell.unsupported",
    // save (3)
    "save.readonly", "save.binary", "save.failed",
};

// Keys the interface needs beyond the listed ones: the command line's problems, the folder picker,
// the empty view before the project tree exists, the start without a display, the titles of the
// editor zoom commands, the notice of an open file grown past the read cap and the project tree's
// expand-all cap.
const std::vector<std::string> kAddedKeys = {
    "open.argsTitle", "open.argMissing", "open.argUnreadable", "open.argNotFile", "open.argExtraFolder",
    "open.argUnknownOption", "view.noFileHintNoTree", "picker.folderTitle", "picker.open", "picker.up",
    "picker.home", "start.noDisplay", "start.failed", "menu.view.zoomIn", "menu.view.zoomOut",
    "menu.view.zoomReset", "doc.tooLargeOut", "view.status.softWrap", "panel.noTerminal", "menu.open",
    "menu.view.nextTab", "menu.view.previousTab", "menu.edit.complete", "tree.expandCapped",
    "rename.failTitle", "rename.exists",
    "rename.moveFailTitle", "rename.rolledBack",
    "menu.view.fullScreen", "menu.help.checkUpdates",
};

// Every key the catalog must hold.
std::vector<std::string> allKeys() {
  // kKeys comes first and the added keys follow, so the catalog must hold 462 + 30 = 492 keys.
  std::vector<std::string> all = kKeys;
  all.insert(all.end(), kAddedKeys.begin(), kAddedKeys.end());
  return all;
}

// Collects, in order, the one character after each '%'. A doubled "%%" is a literal percent and is
// skipped whole. For example, "100%% of %d for %s" gives {"d", "s"}, and "%s done" gives {"s"}.
// The bound i + 1 < size ignores a lone '%' at the very end. Only one character is taken, so "%5d"
// gives {"5"}, which the letter check in the placeholder test then rejects.
std::vector<std::string> placeholders(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    char c = text[i + 1];
    if (c == '%') {
      ++i;
      continue;
    }
    out.push_back(std::string(1, c));
    ++i;
  }
  return out;
}

// Saves the current language on construction and restores it in the destructor. A failed ASSERT
// returns early from the test, but the destructor still runs, so the next test starts in the
// language it had before.
struct LangGuard {
  std::string saved = i18n::Lang();
  ~LangGuard() { (void)i18n::SetLang(saved); }
};

// The group counts in kKeys' headings add up to 462: 79 + 4 + 12 + 86 + 11 + … + 6 + 3. Checking
// the size first catches a key dropped or added in the list without its heading being updated.
TEST(Catalog, BothLanguagesHoldEveryKeyAndNothingElse) {
  EXPECT_EQ(kKeys.size(), 462u);
  const std::vector<std::string> keys = allKeys();
  // Comparing the size of a set with the size of the list finds any key listed twice. A duplicate
  // would also throw off the 2 * keys.size() total below.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "duplicate key in list";
  for (const auto& k : keys) {
    // findText returns nullptr for a missing key. The ASSERTs below stop the test before that
    // pointer is dereferenced, and an empty text fails as well.
    const std::string* zh = i18n::findText("zh-CN", k);
    const std::string* en = i18n::findText("en", k);
    ASSERT_NE(zh, nullptr) << k;
    ASSERT_NE(en, nullptr) << k;
    EXPECT_FALSE(zh->empty()) << k;
    EXPECT_FALSE(en->empty()) << k;
  }
  // Every text in the catalog belongs to a listed key: both languages together give two texts a key.
  EXPECT_EQ(i18n::allTexts().size(), 2 * keys.size());
}

// The comparison is of whole sequences, so "%s … %d" in one language against "%d … %s" in the
// other fails even though both hold the same letters. Only s, d and v are accepted as conversion
// letters.
TEST(Catalog, PlaceholdersAgreeInOrderBetweenLanguages) {
  for (const auto& k : allKeys()) {
    const std::string* zh = i18n::findText("zh-CN", k);
    const std::string* en = i18n::findText("en", k);
    // A missing key is skipped here; the test above already reports it.
    if (!zh || !en) continue;
    auto pz = placeholders(*zh), pe = placeholders(*en);
    EXPECT_EQ(pz, pe) << k << ": \"" << *en << "\" vs \"" << *zh << "\"";
    for (const auto& p : pe) EXPECT_TRUE(p == "s" || p == "d" || p == "v") << k << " has %" << p;
  }
}

// A null zh marks a case where only the English text is pinned down; the Chinese text for that key
// is left unchecked.
TEST(Catalog, QuotedTextsAreExact) {
  struct Case {
    const char* key;
    const char* en;
    const char* zh;
  } cases[] = {
      {"about.tagline", "Lightweight multi-language IDE", nullptr},
      {"welcome.open", "Open Folder", nullptr},
      {"about.title", "About Corvo", "关于 Corvo"},
      {"vcs.done", "%s done", "%s完成"},
      {"file.delDir", "Delete directory %s?\nThe directory and all its contents will be removed.",
       "确定删除目录 %s？\n目录会连同里面的内容一起删除。"},
      {"shell.added", "Added: right-click any file and pick \"%s\".", "已添加：右键任意文件就能选「%s」。"},
      // The documents' questions and failures: the Chinese texts are the ones the product always had.
      {"conflict.title", "File changed outside the editor", "文件已在编辑器外更改"},
      {"conflict.msg", "%s was changed outside the editor, and you have unsaved edits.",
       "%s 在编辑器外被修改，而你有未保存的改动。"},
      {"conflict.detail", "Reloading discards your edits in the editor.", "重新加载会丢弃你在编辑器里的修改。"},
      {"conflict.reload", "Reload", "重新加载"},
      {"conflict.keep", "Keep my edits", "保留我的改动"},
      {"unsaved.closeTitle", "Unsaved changes", "未保存的更改"},
      {"unsaved.one", "%s has unsaved changes.", "%s 有未保存的更改。"},
      {"save.failed", "Save failed", "保存失败"},
      {"doc.openFailed", "Could not open the file", "打开失败"},
      {"doc.deletedOut", "File deleted from disk: %s", "文件已从磁盘删除：%s"},
      {"doc.reloadedOut", "File changed outside the editor, reloaded: %s", "文件已在编辑器外更改，已重新加载：%s"},
  };
  // Each English text is compared in full, newlines and quotes included, and the Chinese text only
  // where a case gives one.
  for (const auto& c : cases) {
    EXPECT_EQ(*i18n::findText("en", c.key), c.en) << c.key;
    if (c.zh) {
      EXPECT_EQ(*i18n::findText("zh-CN", c.key), c.zh) << c.key;
    }
  }
}

// T answers in the current language and returns the key itself when no text is found, in either
// language. Tf fills the placeholders in order: view.status.pos with 3 and 14 gives "Ln 3, Col
// 14".
TEST(Catalog, LookupFollowsLanguageAndFallsBackToKey) {
  LangGuard g;
  ASSERT_TRUE(i18n::SetLang("zh-CN"));
  EXPECT_EQ(i18n::T("welcome.open"), "打开文件夹");
  EXPECT_EQ(i18n::T("no.such.key"), "no.such.key");
  ASSERT_TRUE(i18n::SetLang("en"));
  EXPECT_EQ(i18n::Lang(), "en");
  EXPECT_EQ(i18n::T("welcome.open"), "Open Folder");
  EXPECT_EQ(i18n::T("no.such.key"), "no.such.key");
  EXPECT_EQ(i18n::Tf("view.status.pos", 3, 14), "Ln 3, Col 14");
}

// Only the exact codes "en" and "zh-CN" are accepted; other region forms, case variants and the
// empty string all fail.
TEST(Catalog, SetLangAcceptsOnlyTheTwoExactCodes) {
  LangGuard g;
  ASSERT_TRUE(i18n::SetLang("en"));
  for (const char* bad : {"en-US", "EN", "zh", "zh-cn", ""}) {
    EXPECT_FALSE(i18n::SetLang(bad)) << bad;
    // Each rejected code must leave the language it found, which is still "en", so a failed switch
    // changes nothing.
    EXPECT_EQ(i18n::Lang(), "en") << bad;
  }
  // A valid switch still works after the rejected ones, and the guard restores the starting
  // language at the end.
  EXPECT_TRUE(i18n::SetLang("zh-CN"));
  EXPECT_EQ(i18n::Lang(), "zh-CN");
}

}  // namespace

// The tree's file operations through the test host: the new-entry dialog (refusal in the output, the
// dialog staying), rename with the open tab following, and delete to the trash or for good with the
// tabs of deleted files closing.
#include "app/file_ops/file_ops.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/workbench/dialog_frame.h"
#include "app/workbench/menu_popup.h"
#include "docs_harness.h"

namespace fs = std::filesystem;

namespace {

// Each frame runs the global keys, draws the workbench, and then draws the dialog and message
// layers on top. This lets shown() and clickButton reach whatever a command opens.
struct FileOpsHarness : docs_test::Harness {
  FileOpsHarness() {
    host.setView([this] {
      app::runGlobalKeys(*a);
      ui::Node n = a->workbenchView();
      ui::renderFill(n);
      app::dialogLayer(a->services.workbench.slots);
      ui::messageDialogLayer();
    });
    // One frame first, so the workbench is drawn before a test acts on it.
    host.frame();
  }
  // The tree's selection is the target the file commands work on.
  void select(const std::string& p) { a->services.workbench.tree.sel = {p}; }
  // The command must report Ran. Three frames follow so that any dialog it opens is on screen.
  void run(const char* id) {
    EXPECT_EQ(a->services.commands.run(id), app::RunResult::Ran) << id;
    host.frames(3);
  }
  std::vector<std::string> tabs() const {
    std::vector<std::string> out;
    for (auto& d : a->docs) out.push_back(d->path);
    return out;
  }
};

TEST(FileOpsDialogs, NewFileRefusesASeparatorAndStaysThenCreatesTheGoFile) {
  FileOpsHarness h;
  // The folder is named "9lives", so the new Go file's package comes out as "_9lives".
  fs::create_directories(h.path("9lives"));
  h.select(h.path("9lives"));
  h.run("file.new");
  ASSERT_TRUE(h.shown("新建文件"));
  h.host.type("a/b.txt");
  h.host.press("Enter");
  h.host.frames(3);
  // The refusal is written to the output, and the dialog stays open.
  ASSERT_FALSE(h.out.empty());
  EXPECT_EQ(h.out.back(), "名称不能包含路径分隔符：a/b.txt");
  EXPECT_TRUE(h.shown("新建文件"));  // the dialog stays for another name
  EXPECT_FALSE(fs::exists(h.path("9lives/a")));

  // Seven Backspaces erase the seven characters of "a/b.txt".
  for (int i = 0; i < 7; ++i) h.host.press("Backspace");
  h.host.type("x.go");
  h.host.frames(2);
  ASSERT_TRUE(h.shown("生成示例代码（package + Example 函数）"));
  // After this click the created file holds only the package clause.
  h.host.clickText("生成示例代码（package + Example 函数）");  // no example
  h.host.frames(2);
  ASSERT_TRUE(h.clickButton("确定"));
  // Creating opens the new file as a tab; wait for it.
  ASSERT_TRUE(h.until([&] { return !h.tabs().empty(); }));
  EXPECT_EQ(docs_test::readAll(h.path("9lives/x.go")), "package _9lives\n");
  EXPECT_EQ(h.tabs(), std::vector<std::string>{h.path("9lives/x.go")});
  EXPECT_FALSE(h.shown("新建文件"));
}

TEST(FileOpsDialogs, NewFileOverAnExistingOneKeepsItAndTheDialog) {
  FileOpsHarness h;
  h.file("x.go", "package keep\n");
  h.run("file.new");  // nothing selected: in the root
  h.host.type("x.go");
  h.host.press("Enter");
  h.host.frames(3);
  EXPECT_EQ(docs_test::readAll(h.path("x.go")), "package keep\n");
  ASSERT_FALSE(h.out.empty());
  // The text comes from the system's error, as in the model test.
  EXPECT_NE(h.out.back().find("File exists"), std::string::npos) << h.out.back();
  EXPECT_TRUE(h.shown("新建文件"));
}

TEST(FileOpsDialogs, RenameIntoASubFolderMovesTheFileAndItsTab) {
  FileOpsHarness h;
  const std::string x = h.file("x.go", "package w\n");
  fs::create_directories(h.path("sub"));
  h.file("sub/taken.go", "t");
  // Keep the id, because after the move the document is found by id rather than by its old path.
  app::Doc& d = h.open(x);
  const uint64_t id = d.id;
  std::string moved;
  // Records the old and new paths that docMoved announces, so the move can be checked against x.
  h.a->services.events.docMoved.subscribe(app::Phase::Announce,
                                          [&](app::Doc& doc, const std::string& old) { moved = old + " -> " + doc.path; });
  h.select(x);
  h.run("file.rename");
  ASSERT_TRUE(h.shown("重命名文件"));
  // The field starts with the current name; four Backspaces clear "x.go".
  for (int i = 0; i < 4; ++i) h.host.press("Backspace");
  h.host.type("sub/taken.go");
  h.host.press("Enter");
  h.host.frames(3);
  // A taken target is refused by its base name and the file there is kept. Escape closes the
  // dialog before the second try.
  ASSERT_TRUE(h.shown("目标已存在：taken.go"));
  EXPECT_EQ(docs_test::readAll(h.path("sub/taken.go")), "t");
  h.host.press("Escape");
  h.host.frames(2);

  h.run("file.rename");
  for (int i = 0; i < 4; ++i) h.host.press("Backspace");
  h.host.type("sub/y.go");
  h.host.press("Enter");
  h.host.frames(3);
  EXPECT_FALSE(fs::exists(x));
  EXPECT_EQ(docs_test::readAll(h.path("sub/y.go")), "package w\n");
  // The same document now carries the new path and URI. It stays active and selected in the tree,
  // and its watch is still set.
  app::Doc* now = app::findById(*h.a, id);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->path, h.path("sub/y.go"));
  EXPECT_TRUE(now->uri.ends_with("/sub/y.go")) << now->uri;
  EXPECT_EQ(h.a->active, h.path("sub/y.go"));
  EXPECT_EQ(moved, x + " -> " + h.path("sub/y.go"));
  EXPECT_TRUE(now->watch.has_value());
  EXPECT_EQ(h.a->services.workbench.tree.sel, std::set<std::string>{h.path("sub/y.go")});

  // The watch follows: a change outside of the moved file reloads the tab.
  docs_test::writeAll(h.path("sub/y.go"), "package w\n// outside\n");
  EXPECT_TRUE(h.until([&] { return app::findById(*h.a, id)->buf()->text() == "package w\n// outside\n"; }));
}

TEST(FileOpsDialogs, PermanentDeleteOfAFolderClosesOnlyTheTabsInsideIt) {
  FileOpsHarness h;
  const std::string x = h.file("a/x.go", "x");
  const std::string ab = h.file("ab.go", "ab");
  h.open(x);
  h.open(ab);
  // Selecting "a" must leave ab.go's tab open even though its name starts with "a".
  h.select(h.path("a"));
  h.run("file.delete");
  ASSERT_TRUE(h.shown("彻底删除"));
  ASSERT_TRUE(h.clickButton("彻底删除"));
  ASSERT_TRUE(h.until([&] { return h.tabs().size() == 1; }));
  EXPECT_EQ(h.tabs(), std::vector<std::string>{ab});
  EXPECT_FALSE(fs::exists(h.path("a")));
  // The deleted entry no longer stays selected in the tree.
  EXPECT_TRUE(h.a->services.workbench.tree.sel.empty());
}

TEST(FileOpsDialogs, MoveToTrashLandsTheFileInTheTrashAndClosesItsTab) {
  FileOpsHarness h;
  spine_test::TempDir data;
  // With XDG_DATA_HOME pointed at a temporary folder, the trash lands there: the file under
  // Trash/files and its record under Trash/info.
  spine_test::ScopedEnv env{"XDG_DATA_HOME", data.str().c_str()};
  const std::string f = h.file("x.go", "x");
  h.open(f);
  h.select(f);
  h.run("file.delete");
  // A single file is named in the question, which is followed by the trash hint.
  ASSERT_TRUE(h.shown("确定删除 x.go？\n\n移到回收站可以恢复，彻底删除则无法恢复。"));
  ASSERT_TRUE(h.clickButton("移到回收站"));
  ASSERT_TRUE(h.until([&] { return h.tabs().empty(); }));
  EXPECT_FALSE(fs::exists(f));
  EXPECT_EQ(docs_test::readAll(data.str("Trash/files/x.go")), "x");
  const std::string info = docs_test::readAll(data.str("Trash/info/x.go.trashinfo"));
  // Only the record's start is compared (header, original path and DeletionDate key), since the
  // date changes with each run.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + f + "\nDeletionDate=", 0), 0u) << info;
}

TEST(FileOpsDialogs, TreeMenusListTheOperations) {
  FileOpsHarness h;
  h.select(h.file("x.go", ""));
  std::vector<std::string> ids;
  for (const app::MenuRow& r : app::menuRows(h.a->services.menus.items("tree.context"), h.a->services))
    ids.push_back(r.command);
  // Empty ids are separators between groups of rows.
  EXPECT_EQ(ids, (std::vector<std::string>{"file.new", "file.newFolder", "", "file.open", "file.rename", "",
                                           "file.explorer", "", "file.delete", "", "file.refresh"}));
  // The new-entry menu has two rows. Running its command opens it as the workbench's open menu.
  EXPECT_EQ(app::menuRows(h.a->services.menus.items("tree.newEntry"), h.a->services).size(), 2u);
  EXPECT_EQ(h.a->services.commands.run("tree.newEntry"), app::RunResult::Ran);
  EXPECT_EQ(h.a->services.workbench.openMenu, "tree.newEntry");
}

}  // namespace

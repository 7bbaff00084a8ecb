// The tree's file operations without the test host: Go package names and templates, creating,
// renaming and moving entries, path remapping and which tabs close after a delete.
#include "app/file_ops/file_ops_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "i18n/catalog.h"
#include "platform/file_ops.h"
#include "support/spine_env.h"

namespace fs = std::filesystem;
using namespace app::file_ops;
using spine_test::readAll;
using spine_test::writeAll;

namespace {

// Expected body of a new Go file with the example in the folder "9lives": the package clause uses
// the name that packageName derives from the folder, followed by an Example function whose Output
// comment matches what it prints.
const char kExample9lives[] =
    "package _9lives\n\nimport \"fmt\"\n\n// Example 是一个可直接运行的示例：go test 会执行它，\n"
    "// 并把输出与下面的 Output 注释比对。\nfunc Example() {\n\tfmt.Println(\"Hello, World!\")\n"
    "\t// Output: Hello, World!\n}\n";
// main.go with the example gets package main and a main function, not the package name taken from
// the folder.
const char kMain[] = "package main\n\nimport \"fmt\"\n\nfunc main() {\n\tfmt.Println(\"Hello, World!\")\n}\n";

TEST(FileOpsModel, PackageNames) {
  // Traced by these pairs: a leading digit gets an underscore ("9lives" to "_9lives"), and '-',
  // '.', spaces and full-width parentheses are dropped. ASCII letters are lowered, non-ASCII
  // letters are kept, and a name left empty ("--" or "") becomes "main".
  const std::pair<const char*, const char*> cases[] = {
      {"9lives", "_9lives"}, {"my-app", "myapp"},   {"Foo_Bar", "foo_bar"}, {"--", "main"},
      {"", "main"},          {"数据 v2", "数据v2"}, {"a.b c", "abc"},       {"x（1）", "x1"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(packageName(in), want) << in;
  // The file name decides "main" whatever its case ("Main.go"). Any other Go file takes the
  // folder's package name.
  EXPECT_EQ(goPackageName("/w/9lives/Main.go"), "main");
  EXPECT_EQ(goPackageName("/w/9lives/x.go"), "_9lives");
  EXPECT_TRUE(isGoFile("A.GO"));
  // The extension must be exactly ".go", ignoring case; ".gox" does not count.
  EXPECT_FALSE(isGoFile("a.gox"));
}

TEST(FileOpsModel, NewGoFilesGetTheirPackageOrTheExample) {
  spine_test::TempDir t;
  const std::string dir = t.str("9lives");
  // The name is trimmed before use, so " x.go " creates x.go. GoExample::Without writes only the
  // package clause.
  CreateResult r = createEntry({.dir = dir, .name = " x.go ", .kind = EntryKind::File, .example = GoExample::Without});
  ASSERT_EQ(r.outcome, CreateOutcome::Created) << r.message;
  EXPECT_EQ(r.path, dir + "/x.go");
  EXPECT_EQ(readAll(r.path), "package _9lives\n");

  r = createEntry({.dir = dir, .name = "y.go", .kind = EntryKind::File, .example = GoExample::With});
  EXPECT_EQ(readAll(r.path), kExample9lives);
  r = createEntry({.dir = dir, .name = "main.go", .kind = EntryKind::File, .example = GoExample::With});
  EXPECT_EQ(readAll(r.path), kMain);
  // A file that is not Go gets no template even when the example is asked for, so it is created
  // empty.
  r = createEntry({.dir = dir, .name = "notes.txt", .kind = EntryKind::File, .example = GoExample::With});
  EXPECT_EQ(readAll(r.path), "");
  // A folder ignores the example setting and is created as a plain directory.
  r = createEntry({.dir = dir, .name = "deep", .kind = EntryKind::Folder, .example = GoExample::With});
  EXPECT_TRUE(fs::is_directory(dir + "/deep"));
}

TEST(FileOpsModel, CreatingRefusesSeparatorsAndNeverReplacesAFile) {
  spine_test::TempDir t;
  (void)i18n::SetLang("zh-CN");
  // Both '/' and '\\' count as separators. A refused name creates nothing on disk, not even the
  // folder "a".
  for (const char* name : {"a/b.txt", "a\\b.txt"}) {
    CreateResult r = createEntry({.dir = t.str(), .name = name, .kind = EntryKind::File, .example = GoExample::With});
    EXPECT_EQ(r.outcome, CreateOutcome::BadName);
    EXPECT_EQ(r.message, std::string("名称不能包含路径分隔符：") + name);
  }
  EXPECT_FALSE(fs::exists(t.str("a")));

  // The existing file must survive a create with the same name. The outcome is Failed, carrying
  // the system's "File exists" text, and the content is unchanged.
  writeAll(t.str("x.go"), "package keep\n// work\n");
  CreateResult r = createEntry({.dir = t.str(), .name = "x.go", .kind = EntryKind::File, .example = GoExample::With});
  EXPECT_EQ(r.outcome, CreateOutcome::Failed);
  EXPECT_NE(r.message.find("File exists"), std::string::npos) << r.message;
  EXPECT_EQ(readAll(t.str("x.go")), "package keep\n// work\n");
  // A name of blanks alone trims to empty and yields Nothing rather than an error.
  EXPECT_EQ(createEntry({.dir = t.str(), .name = "  ", .kind = EntryKind::File, .example = GoExample::With}).outcome,
            CreateOutcome::Nothing);
}

TEST(FileOpsModel, RenameMovesIntoSubFoldersButNeverOverAnEntry) {
  spine_test::TempDir t;
  (void)i18n::SetLang("zh-CN");
  writeAll(t.str("x.go"), "x");
  fs::create_directory(t.str("sub"));
  writeAll(t.str("sub/y.go"), "old y");

  // renameTarget trims the typed name and resolves it against the source's folder, so "sub/y.go"
  // lands in the subfolder.
  const std::string target = renameTarget(t.str("x.go"), " sub/y.go ");
  EXPECT_EQ(target, t.str("sub/y.go"));
  // An existing target is refused as TargetExists. The message holds only its base name, and
  // neither file is touched.
  RenameResult r = renameEntry(t.str("x.go"), target);
  EXPECT_EQ(r.outcome, RenameOutcome::TargetExists);
  EXPECT_EQ(r.message, "目标已存在：y.go");
  EXPECT_EQ(readAll(t.str("sub/y.go")), "old y");
  EXPECT_EQ(readAll(t.str("x.go")), "x");

  fs::remove(t.str("sub/y.go"));
  EXPECT_EQ(renameEntry(t.str("x.go"), target).outcome, RenameOutcome::Renamed);
  EXPECT_EQ(readAll(t.str("sub/y.go")), "x");

  // The missing folder "nope" is not created. The rename fails with the system's error text.
  r = renameEntry(t.str("sub/y.go"), renameTarget(t.str("sub/y.go"), "nope/z.go"));
  EXPECT_EQ(r.outcome, RenameOutcome::Failed);
  EXPECT_NE(r.message.find("No such file or directory"), std::string::npos) << r.message;

  // A change of case on a file system that tells case apart is a plain rename; the other file of
  // that name is not the same entry and is never replaced.
  writeAll(t.str("Foo.go"), "F");
  writeAll(t.str("foo.go"), "f");
  EXPECT_EQ(renameEntry(t.str("Foo.go"), t.str("foo.go")).outcome, RenameOutcome::TargetExists);
  EXPECT_EQ(readAll(t.str("foo.go")), "f");
  fs::remove(t.str("foo.go"));
  EXPECT_EQ(renameEntry(t.str("Foo.go"), t.str("foo.go")).outcome, RenameOutcome::Renamed);
  EXPECT_EQ(readAll(t.str("foo.go")), "F");
}

// remapPath returns the rewritten path and whether it changed. "/w/a" matches only a whole
// component, so "/w/ab.go" and "/w/a.go" stay as they are.
TEST(FileOpsModel, RemapAndContainmentGoByWholeComponents) {
  struct Case {
    const char* p;
    const char* want;
    bool changed;
  };
  const Case cases[] = {
      {"/w/a", "/w/b", true},
      {"/w/a/x.go", "/w/b/x.go", true},
      {"/w/ab.go", "/w/ab.go", false},
      {"/w/a.go", "/w/a.go", false},
  };
  for (const Case& c : cases) {
    auto [p, changed] = remapPath(c.p, "/w/a", "/w/b");
    EXPECT_EQ(p, c.want) << c.p;
    EXPECT_EQ(changed, c.changed) << c.p;
  }
  EXPECT_TRUE(underAny("/w/a/x.go", {"/w/z", "/w/a"}));
  // A trailing slash on the folder still counts as the same folder.
  EXPECT_TRUE(underAny("/w/a", {"/w/a/"}));
  EXPECT_FALSE(underAny("/w/ab.go", {"/w/a"}));
}

TEST(FileOpsModel, OnlyTabsWhoseFileIsReallyGoneClose) {
  spine_test::TempDir t;
  fs::create_directories(t.str("a"));
  writeAll(t.str("a/x.go"), "x");
  writeAll(t.str("a/y.go"), "y");
  writeAll(t.str("ab.go"), "ab");
  const std::vector<std::string> open = {t.str("a/x.go"), t.str("a/y.go"), t.str("ab.go")};
  // A removal that failed part-way: y.go is still there, so its tab stays.
  fs::remove(t.str("a/x.go"));
  // A path closes only when it lies under a deleted root and no longer exists. x.go is gone, y.go
  // is still present, and ab.go is outside "a" despite the shared prefix.
  EXPECT_EQ(docsToClose(open, {t.str("a")}), std::vector<std::string>{t.str("a/x.go")});

  // Deleting "a" and the absent "none" for good gives a result of size one. After that both files
  // under "a" are gone, so both of their tabs close.
  EXPECT_TRUE(deleteForGood({t.str("a"), t.str("none")}).size() == 1);
  EXPECT_EQ(docsToClose(open, {t.str("a")}), (std::vector<std::string>{t.str("a/x.go"), t.str("a/y.go")}));
}

TEST(FileOpsModel, DeleteQuestionNamesTheEntryOrTheCount) {
  spine_test::TempDir t;
  (void)i18n::SetLang("en");
  fs::create_directories(t.str("dir"));
  writeAll(t.str("f.txt"), "");
  // This hint ends every question, whatever was selected.
  const std::string hint = "\n\nMoving to trash can be undone; permanent deletion cannot.";
  EXPECT_EQ(deleteQuestion({t.str("f.txt")}), "Delete f.txt?" + hint);
  EXPECT_EQ(deleteQuestion({t.str("dir")}),
            "Delete directory dir?\nThe directory and all its contents will be removed." + hint);
  // Several paths are counted, not named. "g" does not exist, so no directory is among them and
  // the directory line is left out.
  EXPECT_EQ(deleteQuestion({t.str("f.txt"), t.str("g")}), "Delete the selected 2 items?" + hint);
  EXPECT_EQ(deleteQuestion({t.str("f.txt"), t.str("dir")}),
            "Delete the selected 2 items?\nDirectories will be removed with their contents." + hint);
  (void)i18n::SetLang("zh-CN");
}

}  // namespace

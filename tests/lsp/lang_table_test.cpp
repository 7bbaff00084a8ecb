// The language table: which file gets which server, the languageId sent, the user's command
// override and the languages a folder announces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "lsp/lang_table.h"

namespace lsp {
namespace {

// Extensions match regardless of case (".GO", ".PHP"), Windows paths with backslashes work, and
// only the file name counts, so "/w.go/noext" selects nothing. The languageId sent can differ from
// the table entry: .jsx, .tsx and .mjs all map to the typescript entry but each sends its own id.
TEST(LangTable, FilesMapToLanguagesAndLanguageIds) {
  struct Case {
    const char* path;
    const char* lang;  // nullptr: none
    const char* languageId;
  };
  const Case cases[] = {
      {"/w/main.GO", "go", "go"},
      {"/w/Makefile", nullptr, ""},
      {"/w/types/a.d.ts", "typescript", "typescript"},
      {"/w/x.jsx", "typescript", "javascriptreact"},
      {"/w/x.tsx", "typescript", "typescriptreact"},
      {"/w/x.mjs", "typescript", "javascript"},
      {"C:\\w\\index.PHP", "php", "php"},
      {"/w/a.pyi", "python", "python"},
      {"/w/lib.rs", "rust", "rust"},
      {"/w.go/noext", nullptr, ""},
  };
  for (const Case& c : cases) {
    const Language* l = LangFor(c.path);
    if (!c.lang) {
      EXPECT_EQ(l, nullptr) << c.path;
      continue;
    }
    // ASSERT ends the whole test on a missing language, so the lines below never dereference a
    // null pointer.
    ASSERT_NE(l, nullptr) << c.path;
    EXPECT_EQ(l->ID, c.lang) << c.path;
    EXPECT_EQ(LanguageIDFor(*l, c.path), c.languageId) << c.path;
  }
}

// A command whose base name matches a table server ("pyright-langserver", with any directory and a
// ".EXE" suffix in any case) takes that server's table arguments when the user gives none. User
// arguments are split on runs of spaces. An unknown command gets no arguments, and a blank command
// leaves the override unset even when arguments are given.
TEST(LangTable, OverrideTakesTheTableArgumentsOfTheSameServer) {
  const Language& py = *LangByID("python");
  struct Case {
    const char* command;
    const char* args;
    std::vector<std::string> want;
    bool set;
  };
  const Case cases[] = {
      {"/opt/x/pyright-langserver", "", {"--stdio"}, true},
      {"C:\\tools\\pyright-langserver.EXE", "", {"--stdio"}, true},
      {"  my-server ", "", {}, true},
      {"pyright-langserver", " --a   b ", {"--a", "b"}, true},
      {"   ", "--x", {}, false},
  };
  for (const Case& c : cases) {
    CommandOverride o = langCommand(py, c.command, c.args);
    EXPECT_EQ(o.set, c.set) << c.command;
    EXPECT_EQ(o.args, c.want) << c.command;
  }
  // The same rule applied to another language: phpactor receives "language-server" from the php
  // entry.
  EXPECT_EQ(langCommand(*LangByID("php"), "/usr/bin/phpactor", "").args, std::vector<std::string>{"language-server"});
}

// A relative path with a directory part is refused in either slash style; only bare names and
// absolute paths pass.
TEST(LangTable, OnlyBareNamesAndAbsolutePathsAreLaunched) {
  EXPECT_TRUE(launchableCommand("gopls"));
  EXPECT_TRUE(launchableCommand("/opt/go/bin/gopls"));
  EXPECT_TRUE(launchableCommand("C:\\tools\\gopls.exe"));
  EXPECT_FALSE(launchableCommand("bin/gopls"));
  EXPECT_FALSE(launchableCommand("./gopls"));
  EXPECT_FALSE(launchableCommand("..\\gopls.exe"));
}

// ServerName uses the base name of the first server command without ".exe", and falls back to the
// language's display name once the list is empty. cmdBaseName trims spaces and strips the
// directory and extension, but keeps the letter case.
TEST(LangTable, NamesAndInstallCommands) {
  EXPECT_EQ(ServerName(*LangByID("typescript")), "tsserver");
  EXPECT_EQ(InstallCommand(*LangByID("go")), "go install golang.org/x/tools/gopls@latest");
  EXPECT_EQ(InstallCommand(*LangByID("rust")), "rustup component add rust-analyzer");
  EXPECT_EQ(cmdBaseName(" C:\\x\\Pyright-Langserver.Exe "), "Pyright-Langserver");
  Language bare{"x", "Xen", {".x"}, {{"xls.exe", {}}}, "", "", {}};
  EXPECT_EQ(ServerName(bare), "xls");
  bare.Servers.clear();
  EXPECT_EQ(ServerName(bare), "Xen");
}

TEST(LangTable, WorkspaceLanguagesFollowTableOrder) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps concurrent test runs from sharing one directory.
  const fs::path root = fs::temp_directory_path() / ("corvo-langs-" + std::to_string(::getpid()));
  fs::create_directories(root / "sub");
  auto touch = [](const fs::path& p) { std::ofstream(p) << ""; };
  touch(root / "package.json");
  touch(root / "go.mod");
  touch(root / "sub" / "Cargo.toml");  // only the root folder counts
  std::vector<std::string> ids;
  for (const Language* l : workspaceLangs(root.string())) ids.push_back(l->ID);
  // The result follows table order, go before typescript, not the order the marker files were
  // created.
  EXPECT_EQ(ids, (std::vector<std::string>{"go", "typescript"}));
  // The folder is emptied before the second check so the earlier markers cannot leak into it.
  fs::remove_all(root);
  fs::create_directories(root);
  touch(root / "setup.py");
  ids.clear();
  for (const Language* l : workspaceLangs(root.string())) ids.push_back(l->ID);
  EXPECT_EQ(ids, std::vector<std::string>{"python"});
  // An empty folder path yields no languages.
  EXPECT_TRUE(workspaceLangs("").empty());
  fs::remove_all(root);
}

}  // namespace
}  // namespace lsp

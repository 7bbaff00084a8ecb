// The language servers' pure parts: the change sent for a batch of edits, go vet's output, snippets
// as plain text, completion items, word completion and hover texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/lang_servers/completion.h"
#include "app/lang_servers/lang_servers.h"
#include "app/lang_servers/settings_helpers.h"
#include "support/spine_env.h"
#include "app/problems/workspace_check.h"
#include "i18n/catalog.h"
#include "text/buffer.h"

namespace app {
namespace {

// Applying the change to the text the server holds gives the buffer's text.
std::string applied(const std::string& old, const lsp::TextChange& ch) {
  // The change's positions are turned back into byte offsets in the old text, and the replacement
  // is spliced between them, so a correct change rebuilds the buffer's current text exactly.
  const int64_t a = lsp::PositionToOffset(old, ch.Start).v, b = lsp::PositionToOffset(old, ch.End).v;
  return old.substr(0, a) + ch.Text + old.substr(b);
}

// Offset 44 falls just before the closing quote, after the two-byte "é", so the line's byte and
// character columns differ there. Offsets 14 to 18 cover "func" on the third line. The last insert
// at 0 makes the single merged range start at the top.
TEST(PendingChange, OneRangedChangeForEveryEditSinceTheLastSend) {
  textbuf::Buffer b("package main\n\nfunc main() {\n\tprintln(\"héllo\")\n}\n");
  const textbuf::Snapshot sent = b.snapshot();
  b.insert(textbuf::ByteOffset{44}, "x");
  b.replace(textbuf::ByteOffset{14}, textbuf::ByteOffset{18}, "fn");
  b.insert(textbuf::ByteOffset{0}, "// c\n");
  // Three edits in different places are merged into one change that spans from the earliest to the
  // latest edited position.
  const lsp::TextChange ch = lang_servers::pendingChange(sent, b);
  ASSERT_TRUE(ch.Changed);
  EXPECT_EQ(applied(sent.text(), ch), b.text());
  EXPECT_EQ(ch.Start, (lsp::Position{0, 0}));
}

TEST(PendingChange, TypingAndUndoingBackGivesNoChange) {
  textbuf::Buffer b("abc\ndef\n");
  const textbuf::Snapshot sent = b.snapshot();
  b.insert(textbuf::ByteOffset{5}, "zz", textbuf::EditOrigin::Typing);
  ASSERT_TRUE(b.undo());
  // Undo still moves the version forward, so the test can only pass if pendingChange compares text
  // rather than versions.
  EXPECT_NE(b.version(), sent.version());
  EXPECT_FALSE(lang_servers::pendingChange(sent, b).Changed);
  // The next real change is one range against the text last sent.
  b.insert(textbuf::ByteOffset{6}, "Q");
  const lsp::TextChange ch = lang_servers::pendingChange(sent, b);
  EXPECT_EQ(ch.Start, (lsp::Position{1, 2}));
  EXPECT_EQ(ch.End, (lsp::Position{1, 2}));
  EXPECT_EQ(ch.Text, "Q");
}

TEST(VetOutput, RowsFromFindingsOnly) {
  // The package header, the "go:" line and the line with a non-numeric line number give no rows.
  // The "vet: " prefix and "./" are dropped, and the path is joined to the root.
  const std::string out =
      "# example.com/m\n"
      "vet: ./main.go:6:2: fmt.Printf format %d has arg \"x\" of wrong type string\n"
      "a/b.go:12:5: unreachable code\n"
      "./x.go:7: message: with colon\n"
      "pkg.gopher/y.go:3:1: deep\n"
      "z.go:notanumber: skipped\n"
      "go: no packages\r\n";
  const auto rows = parseVetOutput("/r", out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Path, "/r/main.go");
  EXPECT_EQ(rows[0].Line, 6);
  EXPECT_EQ(rows[0].Col, 2);
  EXPECT_EQ(problemLineText(rows[0]), "[vet] main.go:6  fmt.Printf format %d has arg \"x\" of wrong type string");
  EXPECT_EQ(rows[1].Path, "/r/a/b.go");
  EXPECT_EQ(rows[1].Col, 5);
  EXPECT_EQ(rows[1].Text, "unreachable code");
  EXPECT_EQ(rows[2].Path, "/r/x.go");
  // A finding without a column gets column 1, and its message keeps its own colons.
  EXPECT_EQ(rows[2].Col, 1);
  EXPECT_EQ(rows[2].Text, "message: with colon");
  // A dot in a folder name does not stop the line from being read as a path.
  EXPECT_EQ(rows[3].Path, "/r/pkg.gopher/y.go");
  EXPECT_EQ(rows[3].Source, "vet");
}

TEST(Snippets, PlainTextKeepsDefaultsAndFirstChoices) {
  const std::pair<const char*, const char*> cases[] = {
      {"fmt.Println(${1:a}, ${2|x,y|})$0", "fmt.Println(a, x)"},
      {"${1:outer ${2:inner}}", "outer inner"},
      {"f(${1})$12", "f()"},
      {"cost \\$5 \\} \\\\ end", "cost $5 } \\ end"},
      {"keep \\n and \\{", "keep \\n and \\{"},
      {"${1|a\\,b,c|}", "a,b"},
      {"$TM_FILENAME", "$TM_FILENAME"},
      {"open ${1:never closed", "open ${1:never closed"},
      {"trailing \\", "trailing \\"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(lang_servers::plainSnippetText(in), want) << in;
}

TEST(Completion, ItemsBecomeEditorItems) {
  lsp::CompletionItem it;
  it.Label = "Println";
  // LSP kind 3 maps to Function, and insert format 2 makes the text edit's new text the snippet
  // source.
  it.Kind = 3;
  it.InsertTextFormat = 2;
  it.TextEdit = lsp::TextEdit{{}, "Println(${1:a})"};
  auto e = lang_servers::toEditorCompletion(it);
  EXPECT_EQ(e.kind, ui::editor::CompletionKind::Function);
  ASSERT_TRUE(e.snippet);
  EXPECT_EQ(e.snippet->source, "Println(${1:a})");
  // A snippet the editor cannot parse goes in as its plain text; the failure is cached.
  it.TextEdit = lsp::TextEdit{{}, "Println(${1:a)"};
  // The second pass goes through the cached failure and must give the same plain insert.
  for (int i = 0; i < 2; ++i) {
    e = lang_servers::toEditorCompletion(it);
    EXPECT_FALSE(e.snippet);
    EXPECT_EQ(e.insert, "Println(${1:a)");
  }
  lsp::CompletionItem plain;
  plain.Label = "x";
  // With no text edit, InsertText is what gets inserted.
  plain.InsertText = "xx";
  plain.Kind = 21;
  e = lang_servers::toEditorCompletion(plain);
  EXPECT_EQ(e.insert, "xx");
  EXPECT_EQ(e.kind, ui::editor::CompletionKind::Constant);
}

TEST(Completion, WordsOfTheDocument) {
  textbuf::Buffer b("print Print pri x_y1 print ab héllo");
  std::vector<std::string> labels;
  for (const auto& w : lang_servers::wordsOf(b.snapshot(), "pri")) {
    labels.push_back(w.label);
    EXPECT_EQ(w.detail, "word");
  }
  // Repeats collapse to one entry. The word "pri" equal to the prefix and the two-letter "ab" are
  // absent. The order is bytewise, so "Print" sorts before "héllo" and "print".
  EXPECT_EQ(labels, (std::vector<std::string>{"Print", "héllo", "print", "x_y1"}));
}

TEST(Hover, FencesAndTheirLanguageAreRemoved) {
  EXPECT_EQ(lang_servers::hoverDisplayText("```python\n(function) def greet(name: str) -> str\n```\n"),
            "(function) def greet(name: str) -> str");
  // The closing fence line becomes an empty line rather than vanishing, which gives three newlines
  // before the prose.
  EXPECT_EQ(lang_servers::hoverDisplayText("```go\nfunc F()\n```\n\nF does things."), "func F()\n\n\nF does things.");
  // Fences with surrounding spaces are still recognised, leaving nothing.
  EXPECT_EQ(lang_servers::hoverDisplayText("  ```\n```  "), "");
}

TEST(StatusTexts, UnavailableClosesWithItsOwnBracket) {
  (void)i18n::SetLang("en");
  EXPECT_EQ(lang_servers::downText("pyright", "boom"), "pyright unavailable (boom)");
  (void)i18n::SetLang("zh-CN");
  // In Chinese, the reason is wrapped in full-width brackets, with no space before them.
  EXPECT_EQ(lang_servers::downText("pyright", "boom"), "pyright 不可用（boom）");
  const std::string longLine(100, 'x');
  // Only the first line is kept, cut to 80 characters with an ellipsis added.
  EXPECT_EQ(lang_servers::firstLineCut(longLine + "\nsecond"), std::string(80, 'x') + "…");
  // A short first line is kept whole, and the "\r" before its newline is dropped.
  EXPECT_EQ(lang_servers::firstLineCut("初始化失败：x\r\nmore"), "初始化失败：x");
}

TEST(SettingsHelpers, WhatWouldBeLaunched) {
  (void)i18n::SetLang("en");
  spine_test::TempDir bin;
  {
    // The scope closes the stream, so the script is written before its permissions change.
    std::ofstream(bin.str("phpactor")) << "#!/bin/sh\n";
  }
  // owner_all includes execute, so a PATH lookup can find the script.
  std::filesystem::permissions(bin.str("phpactor"), std::filesystem::perms::owner_all);
  spine_test::ScopedEnv path("PATH", bin.str().c_str());
  lang_servers::ProbeCache probe;
  const lsp::Language& php = *lsp::LangByID("php");
  // The first table server found: intelephense is missing, phpactor is there.
  EXPECT_EQ(lang_servers::langLaunchLine(probe, &php, false, "", "").line, "phpactor language-server");
  EXPECT_EQ(lang_servers::langStatus(probe, php, false, "", "").shown, "phpactor");
  EXPECT_EQ(lang_servers::langArgsHint(probe, *lsp::LangByID("go"), false, "", ""), "no arguments");
  // An absolute override is used as given with the table's arguments. found is false because no
  // file exists at that path.
  const auto over = lang_servers::langLaunchLine(probe, lsp::LangByID("python"), false, "/opt/x/pyright-langserver", "");
  EXPECT_EQ(over.line, "/opt/x/pyright-langserver --stdio");
  EXPECT_FALSE(over.found);
  EXPECT_TRUE(lang_servers::langStatus(probe, php, true, "x", "").disabled);
  EXPECT_TRUE(lang_servers::langMatchesFilter(php, "phtml"));
  EXPECT_FALSE(lang_servers::langMatchesFilter(php, "rust"));
  settings s;
  // Surrounding spaces are trimmed from the command.
  lang_servers::setLangOverride(s, "go", false, "  gopls2 ", "");
  ASSERT_TRUE(s.Languages);
  EXPECT_EQ(s.Languages->at("go").Command, "gopls2");
  // Blank command and arguments remove the override, and the last removal clears the whole map.
  lang_servers::setLangOverride(s, "go", false, " ", " ");
  EXPECT_FALSE(s.Languages);
}

}  // namespace
}  // namespace app

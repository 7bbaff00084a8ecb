// Decoding of replies whose shape differs between servers, as recorded from real ones.
#include "lsp/results.h"

#include <gtest/gtest.h>

#include "lsp/records_json.h"

namespace lsp {
namespace {

// A reply may be a CompletionList object or a bare array. null, empty text and a list without
// items all give nothing. An item with a non-string label is dropped on its own, while a malformed
// "items" member gives an empty result.
TEST(Results, CompletionListsAndArrays) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"null", {}},
      {"", {}},
      {"{}", {}},  // a CompletionList without items
      {R"({"isIncomplete":true,"items":[{"label":"Println"},{"label":"Printf"}]})", {"Println", "Printf"}},
      {R"( [{"label":"a"},{"label":7},{"label":"c"}] )", {"a", "c"}},  // unreadable items are left out
      {R"({"items":"broken"})", {}},
  };
  for (const auto& [raw, labels] : cases) {
    std::vector<std::string> got;
    for (const auto& i : decodeCompletion(raw)) got.push_back(i.Label);
    EXPECT_EQ(got, labels) << raw;
  }
  // The insert/replace form of textEdit carries "insert" and "replace" ranges instead of one
  // "range", yet its newText is still read.
  auto items = decodeCompletion(
      R"([{"label":"f","insertTextFormat":2,"textEdit":{"insert":{"start":{"line":0,"character":0},)"
      R"("end":{"line":0,"character":1}},"replace":{"start":{"line":0,"character":0},"end":{"line":0,"character":2}},)"
      R"j("newText":"f($1)"},"documentation":{"kind":"markdown","value":"**doc**"}}])j");
  ASSERT_EQ(items.size(), 1u);
  ASSERT_TRUE(items[0].TextEdit);
  EXPECT_EQ(items[0].TextEdit->NewText, "f($1)");  // an insert/replace edit gives its text
  // Documentation holds raw JSON text. A MarkupContent object gives its value and a JSON string
  // gives the string unquoted, while any other shape, such as the number 42, gives an empty
  // string.
  EXPECT_EQ(DocumentationText(items[0]), "**doc**");
  CompletionItem plain;
  plain.Documentation = R"("plain doc")";
  EXPECT_EQ(DocumentationText(plain), "plain doc");
  plain.Documentation = "42";
  EXPECT_EQ(DocumentationText(plain), "");
}

// A reply may be one Location, one LocationLink, or an array mixing both. A link yields
// targetSelectionRange when it has one and targetRange otherwise, and non-object entries such as
// 42 are skipped.
TEST(Results, LocationsAndLinks) {
  const Range r1{{1, 2}, {1, 5}}, r2{{3, 0}, {9, 1}}, r3{{4, 1}, {4, 3}};
  const std::pair<const char*, std::vector<Location>> cases[] = {
      {"null", {}},
      {R"({"uri":"file:///a.go","range":{"start":{"line":1,"character":2},"end":{"line":1,"character":5}}})",
       {{"file:///a.go", r1}}},
      // A single link without a selection range yields its target range.
      {R"({"targetUri":"file:///b.go","targetRange":{"start":{"line":3,"character":0},"end":{"line":9,"character":1}}})",
       {{"file:///b.go", r2}}},
      {R"([{"targetUri":"file:///b.go","targetRange":{"start":{"line":3,"character":0},"end":{"line":9,"character":1}},)"
       R"("targetSelectionRange":{"start":{"line":4,"character":1},"end":{"line":4,"character":3}}},)"
       R"(42,{"uri":"file:///a.go","range":{"start":{"line":1,"character":2},"end":{"line":1,"character":5}}}])",
       {{"file:///b.go", r3}, {"file:///a.go", r1}}},
  };
  for (const auto& [raw, want] : cases) EXPECT_EQ(decodeLocations(raw), want) << raw;
}

// The hierarchical DocumentSymbol form keeps its detail and nests its children.
TEST(Results, DocumentSymbolsHierarchicalAndFlat) {
  auto tree = decodeDocumentSymbols(
      R"([{"name":"T","kind":23,"detail":"struct","range":{"start":{"line":0,"character":0},"end":{"line":5,"character":1}},)"
      R"("selectionRange":{"start":{"line":0,"character":5},"end":{"line":0,"character":6}},)"
      R"("children":[{"name":"f","kind":8,"range":{"start":{"line":1,"character":1},"end":{"line":1,"character":9}},)"
      R"("selectionRange":{"start":{"line":1,"character":1},"end":{"line":1,"character":2}}}]}])");
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0].Detail, "struct");
  ASSERT_EQ(tree[0].Children.size(), 1u);
  EXPECT_EQ(tree[0].Children[0].Name, "f");

  // The flat SymbolInformation form takes its range from location.range, copies that range into
  // SelectionRange and has no children.
  auto flat = decodeDocumentSymbols(
      R"([{"name":"main","kind":12,"location":{"uri":"file:///m.go","range":{"start":{"line":2,"character":0},)"
      R"("end":{"line":4,"character":1}}},"containerName":"pkg"}])");
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].Name, "main");
  EXPECT_EQ(flat[0].Kind, 12);
  EXPECT_EQ(flat[0].Range, (Range{{2, 0}, {4, 1}}));
  EXPECT_EQ(flat[0].SelectionRange, flat[0].Range);
  EXPECT_TRUE(flat[0].Children.empty());

  // A reply that is not an array gives nothing, and so does an array whose one entry has a
  // malformed range.
  EXPECT_TRUE(decodeDocumentSymbols(R"({"name":"x"})").empty());
  EXPECT_TRUE(decodeDocumentSymbols(R"([{"range":"bad"}])").empty());
}

// Hover contents may be a string, a MarkupContent, a marked string {language, value}, or an array
// of these. A marked string gives only its value with no code fence, each array element is
// followed by a blank line ("one\n\ntwo\n\n"), and a number gives an empty string.
TEST(Results, HoverTextFromEveryContentShape) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("plain string")", "plain string"},
      {R"({"kind":"markdown","value":"```go\nfunc f()\n```"})", "```go\nfunc f()\n```"},
      {R"({"language":"go","value":"var x int"})", "var x int"},  // a marked string
      {R"(["one","two"])", "one\n\ntwo\n\n"},
      {R"([{"language":"go","value":"a"},"b"])", "a\n\nb\n\n"},
      {"42", ""},
  };
  for (const auto& [contents, want] : cases) {
    Hover h;
    h.Contents = contents;
    EXPECT_EQ(HoverText(h), want) << contents;
  }
}

TEST(Results, InlayLabelsAndCodeActions) {
  InlayHint hint;
  // Label parts are joined in order: "x" + ": int" gives "x: int".
  ASSERT_TRUE(readText(R"({"position":{"line":1,"character":4},"label":[{"value":"x"},{"value":": int"}],"kind":1})", hint));
  EXPECT_EQ(hint.Label.Text(), "x: int");
  // Reading into the same hint again replaces the part label with the plain string form.
  ASSERT_TRUE(readText(R"({"position":{"line":0,"character":0},"label":"n:","paddingRight":true})", hint));
  EXPECT_EQ(hint.Label.Text(), "n:");
  EXPECT_TRUE(hint.PaddingRight);

  // The list mixes CodeActions with a bare Command entry ("Run gofmt"); all four entries come back
  // as actions.
  std::vector<CodeAction> actions;
  ASSERT_TRUE(readText(
      R"([{"title":"Organize Imports","kind":"source.organizeImports",)"
      R"("edit":{"changes":{"file:///a.go":[{"range":{"start":{"line":2,"character":0},"end":{"line":3,"character":0}},"newText":""}]},)"
      R"("documentChanges":[{"textDocument":{"uri":"file:///a.go","version":3},"edits":[{"range":{"start":{"line":0,"character":0},)"
      R"("end":{"line":0,"character":0}},"newText":"// x\n"}]},{"kind":"create","uri":"file:///new.go"}]}},)"
      R"({"title":"Fix","kind":"quickfix","edit":{"changes":{"file:///a.go":[]}}},)"
      R"({"title":"Run gofmt","command":"gopls.fmt","arguments":[{"URI":"file:///a.go"}]},)"
      R"({"title":"Other file","kind":"source.organizeImports.extra","edit":{"changes":{"file:///b.go":[]}}}])",
      actions));
  ASSERT_EQ(actions.size(), 4u);
  // A bare command in the list becomes an action that runs it.
  ASSERT_TRUE(actions[2].Command);
  EXPECT_EQ(actions[2].Command->Command, "gopls.fmt");
  // Each argument is kept as its raw JSON text.
  EXPECT_EQ(actions[2].Command->Arguments, std::vector<std::string>{R"({"URI":"file:///a.go"})"});
  // For a.go this yields the first action's edits. The edits from "changes" come first, then the
  // text edits from "documentChanges", and the create-file operation contributes nothing.
  auto edits = organizeImportsEdits(actions, "file:///a.go");
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0].NewText, "");     // changes first
  EXPECT_EQ(edits[1].NewText, "// x\n");  // then documentChanges; the file creation is skipped
  // A URI that no action edits gives an empty list.
  EXPECT_TRUE(organizeImportsEdits(actions, "file:///c.go").empty());
}

}  // namespace
}  // namespace lsp

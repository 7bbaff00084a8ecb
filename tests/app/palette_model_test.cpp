// The palette's pure steps: the fuzzy score (by code point, Unicode lower case), quick open's
// ranking and rows, the selection's wrap, the list modes' filters and the rows of workspace symbols.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/palette/fuzzy.h"
#include "app/palette/palette_model.h"
#include "lsp/uri.h"

namespace {
using namespace app::palette;

TEST(FuzzyScore, ScoresAndMisses) {
  struct Case {
    const char* path;
    const char* query;
    std::optional<int> score;
  };
  const Case cases[] = {
      {"cmd/main.go", "main", 38},
      {"cmd/main.go", "MAIN", 38},
      {"cmd/main.go", "mg", 8},
      {"main.go", "ma", 35},
      {"main.go", "m", 27},
      {"a/x.go", "x", 27},
      {"internal/app/palette.go", "pal", 27},
      {"internal/app/palette_test.go", "pt", -3},
      {"src/my_file-name.txt", "mfn", 19},
      {"a/z.go", "zz", std::nullopt},
      {"a/z.go", "", 0},
      // A query character never matches bytes of two characters: é is C3 A9, ã is C3 A3, © is C2 A9.
      {"ã©.txt", "é", std::nullopt},
      // Unicode simple case mapping: Ä finds ä, and the scores count characters like ASCII ones.
      {"docs/Äpfel.md", "äpf", 2 + 6 + 8 + 8 + 20 - 14 / 4},
      {"docs/äpfel.md", "ÄPF", 2 + 6 + 8 + 8 + 20 - 14 / 4},
      {"doc\\win.go", "w", 2 + 6 + 20 - 10 / 4},
      // An ASCII query meets a path character that lower-cases to ASCII (the Kelvin sign to "k").
      {"a/\u212A.go", "k", 2 + 6 + 20 - 8 / 4},
  };
  for (const Case& c : cases) EXPECT_EQ(fuzzyScore(c.path, c.query), c.score) << c.path << " / " << c.query;
}

TEST(QuickResults, EmptyQueryListsTheFirstFilesAndTiesGoByPath) {
  std::vector<std::string> files;
  for (int i = 0; i < 100; ++i) files.push_back("f" + std::to_string(1000 + i) + ".go");
  const auto first = quickResults("/w", files, "", kQuickLimit);
  ASSERT_EQ(first.size(), 60u);
  EXPECT_EQ(first[0].Label, "f1000.go");
  EXPECT_EQ(first[59].Label, "f1059.go");
  EXPECT_EQ(first[0].Hint, ".");
  EXPECT_EQ(first[0].Path, "/w/f1000.go");

  const auto ties = quickResults("/w", {"b/x.go", "a/x.go", "c/y.go"}, "x", kQuickLimit);
  ASSERT_EQ(ties.size(), 2u);
  EXPECT_EQ(ties[0].Path, "/w/a/x.go");
  EXPECT_EQ(ties[0].Hint, "a");
  EXPECT_EQ(ties[1].Path, "/w/b/x.go");
  // Higher scores first.
  const auto ranked = quickResults("/w", {"internal/app/palette_test.go", "cmd/main.go", "main.go"}, "ma", 60);
  ASSERT_EQ(ranked.size(), 2u);  // palette_test.go has no "m"
  EXPECT_EQ(ranked[0].Path, "/w/main.go");
  EXPECT_EQ(ranked[1].Path, "/w/cmd/main.go");
}

TEST(MoveSel, WrapsAtBothEnds) {
  PaletteState p;
  moveSel(p, 1);
  EXPECT_EQ(p.sel, 0);  // no items: nothing moves
  p.items.resize(3);
  moveSel(p, -1);
  EXPECT_EQ(p.sel, 2);
  moveSel(p, 1);
  EXPECT_EQ(p.sel, 0);
}

TEST(FilterList, EachModeTestsItsOwnFields) {
  std::vector<PaletteItem> refs = {
      {ItemKind::Line, "/w/a.go", 3, "a.go", "", "x := load_test()", 0},
      {ItemKind::Line, "/w/b_test.go", 9, "b_test.go", "", "x()", 0},
      {ItemKind::Line, "/w/c.go", 1, "c.go", "", "x()", 0},
  };
  auto r = filterList(refs, ListMode::References, "  _TEST ");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Label, "a.go");
  EXPECT_EQ(r[1].Label, "b_test.go");
  EXPECT_EQ(filterList(refs, ListMode::References, " ").size(), 3u);

  std::vector<PaletteItem> recent = {{ItemKind::File, "/home/u/Alpha", 0, "Alpha", "/home/u/Alpha", "", 0},
                                     {ItemKind::File, "/srv/beta", 0, "beta", "/srv/beta", "", 1}};
  EXPECT_EQ(filterList(recent, ListMode::Recent, "alp").size(), 1u);
  EXPECT_EQ(filterList(recent, ListMode::Recent, "/srv")[0].Idx, 1);  // the path counts too

  std::vector<PaletteItem> actions = {{ItemKind::File, "", 0, "Extract function", "推荐 · 重构", "", 0}};
  EXPECT_EQ(filterList(actions, ListMode::Actions, "extract").size(), 1u);
  EXPECT_TRUE(filterList(actions, ListMode::Actions, "推荐").empty());  // the hint is not searched
}

TEST(SymbolRows, RowsOfSymbolsInsideTheRoot) {
  auto sym = [](std::string name, int64_t kind, std::string container, std::string path, int64_t line) {
    lsp::SymbolInformation s;
    s.Name = std::move(name);
    s.Kind = kind;
    s.ContainerName = std::move(container);
    s.Location.URI = lsp::PathToURI(path);
    s.Location.Range.Start.Line = line;
    return s;
  };
  const auto rows = symbolRows("/w/a", {sym("Foo", 12, "pkg", "/w/a/a/b.go", 9),
                                        sym("Println", 12, "fmt", "/usr/lib/go/src/fmt/print.go", 200),
                                        sym("Near", 13, "", "/w/ab/x.go", 0),  // beside the root, not in it
                                        sym("T", 99, "", "/w/a/t.go", 0)});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (PaletteItem{ItemKind::Line, "/w/a/a/b.go", 10, "函数 · a/b.go", "a/b.go pkg", "Foo", 0}));
  EXPECT_EQ(rows[1].Label, "符号 · t.go");
}

TEST(SymbolKindName, NamesByKind) {
  const std::pair<int, const char*> cases[] = {{2, "模块/包/命名空间"}, {23, "模块/包/命名空间"}, {5, "类"},
                                               {6, "方法"},            {7, "属性/字段"},        {8, "属性/字段"},
                                               {9, "构造函数"},        {10, "枚举"},            {11, "接口"},
                                               {12, "函数"},           {13, "变量"},            {14, "常量"},
                                               {22, "结构体"},         {26, "类型参数"},        {1, "符号"}};
  for (const auto& [kind, name] : cases) EXPECT_EQ(symbolKindName(kind), name) << kind;
}

}  // namespace

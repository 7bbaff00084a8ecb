/*
 * Tests the file tree model against real folders built under a temporary directory. Listings read
 * a folder, leave hidden names out and sort folders first, then names compared without case, then
 * bytes. A cache keeps each listing until it is forgotten. The TreeState selection tests check
 * plain, Shift and Ctrl clicks over the visible rows, and revealing a file opens its ancestor
 * folders. Expand-all is checked for how it treats links, hidden folders, an opening cap and a
 * depth limit.
 */
#include "app/tree/tree_model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/spine_env.h"

namespace {

using app::TreeState;
using namespace app::tree;
namespace fs = std::filesystem;

// root is initialised after dir because it is declared after it. file creates any missing parent
// folders, then writes one byte.
struct Folder {
  spine_test::TempDir dir;
  std::string root = dir.str();
  std::string p(const std::string& rel) const { return dir.str(rel); }
  void file(const std::string& rel) {
    fs::create_directories(fs::path(p(rel)).parent_path());
    std::ofstream(p(rel)) << "x";
  }
  void folder(const std::string& rel) { fs::create_directories(p(rel)); }
};

std::vector<std::string> names(const std::vector<Entry>& es) {
  std::vector<std::string> out;
  for (const Entry& e : es) out.push_back(e.name);
  return out;
}

TEST(TreeListing, FoldersFirstCaseFoldedHiddenNamesLeftOut) {
  Folder f;
  for (const char* n : {"b.txt", "a.go", "x.exe", "__debug_bin1", "__debug_bi", "t.test", "__debug_bin"}) f.file(n);
  for (const char* n : {"A", "node_modules", "Node_Modules", ".git", ".idea", ".corvo", ".tarnwood"}) f.folder(n);
  EXPECT_EQ(names(readFolder(f.root)), (std::vector<std::string>{"A", "Node_Modules", "__debug_bi", "a.go", "b.txt"}));
}

// The folder z leads. The three names that fold to the same key fall back to byte order: 'E'
// (0x45) sorts before 'e' (0x65), giving README, ReadMe, readme. Rotating the input checks that
// the result does not depend on starting order.
TEST(TreeListing, EqualKeysOrderedByBytes) {
  std::vector<Entry> es = {{"readme", "", false}, {"README", "", false}, {"ReadMe", "", false}, {"z", "", true},
                           {"b", "", false}};
  for (int i = 0; i < 3; ++i) {
    std::vector<Entry> copy = es;
    std::rotate(copy.begin(), copy.begin() + i, copy.end());
    sortEntries(copy);
    EXPECT_EQ(names(copy), (std::vector<std::string>{"z", "b", "README", "ReadMe", "readme"}));
  }
}

// Matching is exact in case and depends on the kind: node_modules is hidden only as a folder, and
// .exe only as a file.
TEST(TreeListing, HiddenNamesAreExactWithCase) {
  EXPECT_TRUE(hiddenName("node_modules", EntryKind::Dir));
  EXPECT_FALSE(hiddenName("node_modules", EntryKind::File));
  EXPECT_FALSE(hiddenName("Node_Modules", EntryKind::Dir));
  EXPECT_TRUE(hiddenName("app.exe", EntryKind::File));
  EXPECT_FALSE(hiddenName("app.EXE", EntryKind::File));
  EXPECT_FALSE(hiddenName("app.exe", EntryKind::Dir));
  EXPECT_TRUE(hiddenName("pkg.test", EntryKind::File));
}

// The second entries call returns the cached list, so b.txt stays unseen until forget. The missing
// folder caches its empty list too, which makes two cached paths.
TEST(TreeListing, CachedUntilForgotten) {
  Folder f;
  f.file("a.txt");
  Listings l;
  EXPECT_EQ(l.entries(f.root).size(), 1u);
  f.file("b.txt");
  EXPECT_EQ(l.entries(f.root).size(), 1u);
  EXPECT_TRUE(l.entries(f.p("missing")).empty());  // unreadable: empty, and cached
  EXPECT_EQ(l.cached(), 2u);
  l.forget();
  EXPECT_EQ(l.entries(f.root).size(), 2u);
}

// Children of a folder count as visible only while that folder is open. A plain click selects one
// row and activates it. Shift selects every visible row from the anchor to the clicked row and
// keeps the anchor. Ctrl toggles one row and moves the anchor to it.
TEST(TreeModel, ClicksSelectAndRangeFollowsVisibleRows) {
  Folder f;
  for (const char* n : {"a/x.txt", "a/y.txt", "b.txt", "c.txt"}) f.file(n);
  Listings l;
  TreeState t;
  EXPECT_EQ(visiblePaths(t, l, f.root), (std::vector<std::string>{f.p("a"), f.p("b.txt"), f.p("c.txt")}));
  t.open[f.p("a")] = true;
  EXPECT_EQ(visiblePaths(t, l, f.root),
            (std::vector<std::string>{f.p("a"), f.p("a/x.txt"), f.p("a/y.txt"), f.p("b.txt"), f.p("c.txt")}));

  EXPECT_EQ(click(t, l, f.root, f.p("a/y.txt"), ClickMod::Plain), Activate::Yes);
  EXPECT_EQ(t.sel, (std::set<std::string>{f.p("a/y.txt")}));
  EXPECT_EQ(click(t, l, f.root, f.p("c.txt"), ClickMod::Shift), Activate::No);
  EXPECT_EQ(t.sel, (std::set<std::string>{f.p("a/y.txt"), f.p("b.txt"), f.p("c.txt")}));
  EXPECT_EQ(t.selAnchor, f.p("a/y.txt"));
  // A path inside the selection targets the whole selection; a path outside it targets only
  // itself.
  EXPECT_EQ(targetsFor(t, f.p("b.txt")).size(), 3u);
  EXPECT_EQ(targetsFor(t, f.p("a")), (std::vector<std::string>{f.p("a")}));

  EXPECT_EQ(click(t, l, f.root, f.p("b.txt"), ClickMod::Ctrl), Activate::No);
  EXPECT_EQ(t.sel, (std::set<std::string>{f.p("a/y.txt"), f.p("c.txt")}));
  EXPECT_EQ(t.selAnchor, f.p("b.txt"));

  // The anchor's folder collapsed: the anchor is not visible, so only the clicked row is selected.
  click(t, l, f.root, f.p("a/x.txt"), ClickMod::Plain);
  t.open[f.p("a")] = false;
  click(t, l, f.root, f.p("c.txt"), ClickMod::Shift);
  EXPECT_EQ(t.sel, (std::set<std::string>{f.p("c.txt")}));
  EXPECT_EQ(t.selAnchor, f.p("c.txt"));
}

// Emphasis stays off when the selection is one file and on for a folder or for several entries.
TEST(TreeModel, SelectionEmphasis) {
  TreeState t;
  t.sel = {"/w/a.txt"};
  EXPECT_FALSE(selEmphasis(t, "/w/a.txt", EntryKind::File));  // one file: the active-file look shows it
  t.sel = {"/w/d"};
  EXPECT_TRUE(selEmphasis(t, "/w/d", EntryKind::Dir));
  t.sel = {"/w/a.txt", "/w/b.txt"};
  EXPECT_TRUE(selEmphasis(t, "/w/a.txt", EntryKind::File));
}

// The trailing slash and "/a/b/.." are normalised before matching. Only folders below the root are
// opened. Outside paths are refused by whole components, so /w/project is not inside /w/proj. The
// root itself and an empty root are refused too, and a refusal leaves the state untouched.
TEST(TreeModel, RevealOpensFoldersByWholeComponents) {
  TreeState t;
  EXPECT_TRUE(revealFile(t, "/w/proj/", "/w/proj/a/b/../b/c.go"));
  EXPECT_TRUE(t.open["/w/proj/a/b"]);
  EXPECT_TRUE(t.open["/w/proj/a"]);
  EXPECT_EQ(t.revealPath, "/w/proj/a/b/c.go");
  EXPECT_TRUE(t.revealPending);
  EXPECT_EQ(t.sel, (std::set<std::string>{"/w/proj/a/b/c.go"}));
  EXPECT_FALSE(t.open.contains("/w"));

  TreeState u;
  EXPECT_FALSE(revealFile(u, "/w/proj", "/w/project/x.go"));  // a text prefix, not inside
  EXPECT_FALSE(revealFile(u, "/w/proj", "/w/proj"));
  EXPECT_FALSE(revealFile(u, "", "/w/proj/x.go"));
  EXPECT_TRUE(u.open.empty());
  EXPECT_FALSE(u.revealPending);
}

TEST(TreeModel, ExpandAllSkipsLinksAndHiddenAndStopsAtTheCap) {
  Folder f;
  for (const char* n : {"a/b/c", "a/d", "e", "node_modules/x"}) f.folder(n);
  // Following this link would lead back to the top again, so expand-all must not enter it.
  ASSERT_EQ(::symlink(f.root.c_str(), f.p("a/loop").c_str()), 0);  // a link back to the top
  Listings l;
  TreeState t;
  const ExpandResult all = expandAll(t, l, f.root);
  EXPECT_EQ(all.opened, 5u);  // a, a/b, a/b/c, a/d, e
  EXPECT_FALSE(all.capped);
  EXPECT_TRUE(t.open[f.p("a/b/c")]);
  EXPECT_FALSE(t.open.contains(f.p("a/loop")));
  EXPECT_FALSE(t.open.contains(f.p("node_modules")));

  collapseAll(t);
  for (const auto& [p, open] : t.open) EXPECT_FALSE(open) << p;

  TreeState capped;
  // With a cap of 2, expansion stops after two folders and reports capped.
  const ExpandResult some = expandAll(capped, l, f.root, 2);
  EXPECT_EQ(some.opened, 2u);
  EXPECT_TRUE(some.capped);
}

TEST(TreeModel, ExpandAllStopsBelowTheDepthLimit) {
  Folder f;
  std::string deep;
  for (int i = 0; i < 14; ++i) deep += (i ? "/d" : "d") + std::to_string(i);
  f.folder(deep);
  Listings l;
  TreeState t;
  // The chain is fourteen folders deep. The opened count must equal kExpandAllDepth + 1, tying it
  // to the depth limit rather than to the chain's length.
  EXPECT_EQ(expandAll(t, l, f.root).opened, static_cast<size_t>(kExpandAllDepth + 1));
}

}  // namespace

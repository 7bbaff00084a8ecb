// The breadcrumb's model without the test host: crumbs relative to the open folder and revealing a
// directory in the tree's state.
#include <gtest/gtest.h>

#include "app/breadcrumb/crumbs.h"

namespace {

using app::breadcrumb::Crumb;
using app::breadcrumb::crumbSegments;

std::vector<std::string> names(const std::vector<Crumb>& cs) {
  std::vector<std::string> out;
  for (const Crumb& c : cs) out.push_back(c.name + "=" + c.path);
  return out;
}

TEST(Breadcrumb, SegmentsRelativeToTheFolderOrTheBaseNameOutsideIt) {
  struct Case {
    std::string folder, path;
    std::vector<std::string> crumbs;
  };
  const Case cases[] = {
      {"/w/proj",
       "/w/proj/cmd/app/main.go",
       {"cmd=/w/proj/cmd", "app=/w/proj/cmd/app", "main.go=/w/proj/cmd/app/main.go"}},
      {"/w/proj/", "/w/proj//./a.go", {"a.go=/w/proj/a.go"}},
      // A sibling whose name starts with the folder's is outside it.
      {"/w/proj", "/w/project/a.go", {"a.go=/w/project/a.go"}},
      {"/w/proj", "/etc/hosts", {"hosts=/etc/hosts"}},
      {"", "/w/proj/x/a.go", {"a.go=/w/proj/x/a.go"}},
      // Case matters on this system.
      {"/w/Proj", "/w/proj/a.go", {"a.go=/w/proj/a.go"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(crumbSegments(c.folder, c.path)), c.crumbs) << c.path;
}

TEST(Breadcrumb, RevealDirExpandsTheAncestorsInsideTheFolderAndSelectsOnlyIt) {
  app::TreeState t;
  t.sel = {"/w/proj/old", "/w/proj/older"};
  t.open["/w/proj/keep"] = false;
  app::breadcrumb::revealDir(t, "/w/proj/", "/w/proj/cmd/app/");
  EXPECT_EQ(t.sel, (std::set<std::string>{"/w/proj/cmd/app"}));
  std::map<std::string, bool> open = {{"/w/proj/cmd", true}, {"/w/proj/cmd/app", true}, {"/w/proj/keep", false}};
  EXPECT_EQ(t.open, open);

  // The folder itself is selected, nothing expands; outside the folder nothing expands either.
  app::breadcrumb::revealDir(t, "/w/proj", "/w/proj");
  EXPECT_EQ(t.sel, (std::set<std::string>{"/w/proj"}));
  app::breadcrumb::revealDir(t, "/w/proj", "/w/project/sub");
  EXPECT_EQ(t.open, open);

  app::TreeState untouched;
  app::breadcrumb::revealDir(untouched, "", "/w/proj/cmd");
  app::breadcrumb::revealDir(untouched, "/w/proj", "");
  EXPECT_TRUE(untouched.open.empty());
  EXPECT_TRUE(untouched.sel.empty());
}

}  // namespace

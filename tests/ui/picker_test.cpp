// Pickers: the folder listing the browser shows, the argv of the external choosers (outside text
// stays one argument and a start folder can never pass for an option), how their exits are read,
// and the in-window browser driven through the test host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ui/picker.h"
#include "ui/probe.h"
#include "ui/testhost.h"

namespace fs = std::filesystem;

namespace ui {
namespace {

// A scratch folder: b/, A/, .hidden/, z.txt, Y.go, and a link to b.
struct Fixture {
  fs::path root;
  Fixture() {
    root = fs::temp_directory_path() / ("corvo-picker-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "b" / "inner");
    fs::create_directories(root / "A");
    fs::create_directories(root / ".hidden");
    std::ofstream(root / "z.txt") << "z";
    std::ofstream(root / "Y.go") << "package y";
    std::ofstream(root / "b" / "inner.go") << "package b";
    fs::create_directory_symlink(root / "b", root / "link");
  }
  ~Fixture() { fs::remove_all(root); }
};

std::string names(const std::vector<FolderEntry>& es) {
  std::string out;
  for (const FolderEntry& e : es) out += e.name + (e.isDir ? "/ " : " ");
  return out;
}

TEST(Picker, ListsFoldersFirstWithoutHiddenNames) {
  Fixture fx;
  auto folders = listFolder(fx.root.string(), PickTarget::Folder);
  ASSERT_TRUE(folders.ok());
  EXPECT_EQ(names(*folders), "A/ b/ link/ ");
  auto files = listFolder(fx.root.string(), PickTarget::File);
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(names(*files), "A/ b/ link/ Y.go z.txt ");
  auto missing = listFolder((fx.root / "nope").string(), PickTarget::File);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos) << missing.error();
}

TEST(Picker, ChooserArgvKeepsOutsideTextInOneArgument) {
  PickOptions o;
  o.target = PickTarget::Folder;
  o.title = "Open \"x\"; rm -rf ~ --help";
  auto z = zenityArgv("/usr/bin/zenity", o, "/home/u/my project");
  EXPECT_EQ(z, (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--directory",
                                         "--title=Open \"x\"; rm -rf ~ --help", "--filename=/home/u/my project/"}));
  o.target = PickTarget::File;
  auto k = kdialogArgv("/usr/bin/kdialog", o, "-rf");
  ASSERT_EQ(k.size(), 5u);
  EXPECT_EQ(k[1], "--title");
  EXPECT_EQ(k[2], o.title);
  EXPECT_EQ(k[3], "--getopenfilename");
  // A start folder that looks like an option is made absolute.
  EXPECT_EQ(k[4].front(), '/');
  EXPECT_EQ(fs::path(k[4]).filename(), "-rf");
}

TEST(Picker, ChooserExitsAreRead) {
  using K = ExternalAnswer::Kind;
  struct Case {
    int code, signal;
    const char *out, *err;
    K kind;
    const char* path;
  } cases[] = {
      {0, 0, "/home/u/proj\n", "", K::Chosen, "/home/u/proj"},
      {0, 0, "/home/u/with space\r\n", "", K::Chosen, "/home/u/with space"},
      {1, 0, "", "", K::Cancelled, ""},
      {1, 0, "", "(zenity:1): Gtk-WARNING **: cannot open display: :0", K::Failed, ""},
      {0, 0, "", "", K::Failed, ""},                  // success without a path
      {0, 0, "relative/path\n", "", K::Failed, ""},   // not absolute
      {0, 0, "/a\n/b\n", "", K::Failed, ""},          // two lines
      {255, 0, "", "error", K::Failed, ""},
      {-1, 9, "", "", K::Failed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.out) + "|" + c.err);
    ExternalAnswer a = interpretChooser(c.code, c.signal, c.out, c.err);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.path, c.path);
  }
}

TEST(Picker, InWindowBrowserNavigatesAndChooses) {
  Fixture fx;
  TestHost host;
  host.setView([] { pickerLayer(); });
  std::optional<std::optional<std::string>> got;
  pickPath({.target = PickTarget::File, .title = "Pick a file", .startDir = fx.root.string(),
            .backend = PickerBackend::InWindow},
           [&](std::optional<std::string> p) { got = p; });
  host.frame();
  ASSERT_NE(probe::findRole("row", "Y.go"), nullptr);
  EXPECT_EQ(probe::findRole("row", ".hidden"), nullptr);
  EXPECT_EQ(probe::findRole("button", "Open")->state, "disabled");  // no file chosen yet
  // A second request while one is open is cancelled at once.
  std::optional<std::optional<std::string>> second;
  pickPath({.backend = PickerBackend::InWindow}, [&](std::optional<std::string> p) { second = p; });
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->has_value());
  // Into b/ by double click, then up again with the button.
  const probe::Item* b = probe::findRole("row", "b");
  ASSERT_NE(b, nullptr);
  host.doubleClick(b->rect.centerX(), b->rect.centerY());
  host.frame();
  ASSERT_NE(probe::findRole("row", "inner.go"), nullptr);
  ASSERT_TRUE(host.clickText("up"));
  host.frame();
  ASSERT_NE(probe::findRole("row", "z.txt"), nullptr);
  ASSERT_TRUE(host.clickText("z.txt"));
  host.frame();
  ASSERT_TRUE(host.clickText("Open"));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (fx.root / "z.txt").string());
  EXPECT_FALSE(pickerOpen());
}

TEST(Picker, InWindowBrowserListFillsTheCard) {
  Fixture fx;
  TestHost host;
  host.setView([] { pickerLayer(); });
  pickPath({.target = PickTarget::File, .startDir = fx.root.string(), .backend = PickerBackend::InWindow},
           [](std::optional<std::string>) {});
  host.frame();
  const probe::Item* card = probe::findId("picker");
  const probe::Item* open = probe::findRole("button", "Open");
  ASSERT_NE(card, nullptr);
  ASSERT_NE(open, nullptr);
  // The buttons sit at the bottom of the card, the list takes the height between.
  EXPECT_GT(open->rect.y + open->rect.h, card->rect.y + card->rect.h - 40);
  host.press("Escape");
}

TEST(Picker, InWindowBrowserCancelsAndReportsBadPaths) {
  Fixture fx;
  TestHost host;
  host.setView([] { pickerLayer(); });
  std::optional<std::optional<std::string>> got;
  pickPath({.target = PickTarget::Folder, .startDir = fx.root.string(), .backend = PickerBackend::InWindow},
           [&](std::optional<std::string> p) { got = p; });
  host.frame();
  // A typed path that does not exist keeps the listing and says why.
  const probe::Item* field = probe::findId("path");
  ASSERT_NE(field, nullptr);
  host.click(field->rect.centerX(), field->rect.centerY());
  host.type("/nope");
  host.press("Enter");
  host.frame();
  bool said = false;
  for (const probe::Item* t : probe::findAll("text")) said |= t->text.find("No such file or directory") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_NE(probe::findRole("row", "A"), nullptr);
  // A folder target with nothing selected answers with the folder shown.
  host.press("Escape");
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->has_value());
}

}  // namespace
}  // namespace ui

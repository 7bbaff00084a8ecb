// The find bar of a document's editor in the workbench: keys typed right after Ctrl+F reach the bar
// the chord opens (the workbench runs the command a frame after the chord), chords with Ctrl type
// nothing into the file, and the bar's texts follow the interface language.
#include <gtest/gtest.h>

#include <string>

#include "docs_harness.h"

namespace docs_test {
namespace {

const std::string kGo = "package main\n\nfunc Greet() {\n\tprintln(\"hi\")\n}\n\nfunc main() { Greet() }\n";

std::string probeText(std::string_view id) {
  const ui::probe::Item* item = ui::probe::findId(id);
  return item ? item->text : "<" + std::string(id) + " not drawn>";
}

TEST(DocsFindBar, KeysTypedRightAfterTheChordReachTheBar) {
  for (const bool oneBatch : {true, false}) {
    Harness h("en");
    app::Doc& d = h.open(h.file("g.go", kGo));
    h.host.frames(3);
    ASSERT_TRUE(h.host.sendKey("Ctrl+F"));
    for (char c : std::string("Greet")) {
      if (!oneBatch) h.host.flushInput();  // a key per frame, or all in one batch
      h.host.sendText(std::string(1, c));
    }
    h.host.flushInput();
    EXPECT_EQ(d.st->buffer().text(), kGo) << (oneBatch ? "one batch" : "a key per frame");
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(probeText("find"), "Greet") << (oneBatch ? "one batch" : "a key per frame");
  }
}

TEST(DocsFindBar, ChordsTypeNothingIntoTheFile) {
  Harness h("en");
  app::Doc& d = h.open(h.file("g.go", kGo));
  d.st->setCaret(textbuf::ByteOffset{static_cast<int64_t>(kGo.find("func Greet"))});
  h.host.frames(3);
  for (const char* chord : {"Ctrl+=", "Ctrl+-", "Ctrl+.", "Ctrl+1", "Ctrl+,", "Ctrl+;", "Ctrl+'"}) {
    ASSERT_TRUE(h.host.sendKey(chord));
    h.host.flushInput();
    EXPECT_EQ(d.st->buffer().text(), kGo) << chord;
  }
  EXPECT_FALSE(d.modified());
  // Ctrl+. still folds.
  EXPECT_FALSE(d.st->foldedLines().empty());
}

TEST(DocsFindBar, TextsFollowTheInterfaceLanguage) {
  Harness h("zh-CN");
  app::Doc& d = h.open(h.file("a.go", "aa bb aa\n"));
  h.host.frames(3);
  ASSERT_TRUE(h.host.sendKey("Ctrl+H"));
  h.host.sendText("zz");
  h.host.flushInput();
  ASSERT_TRUE(d.st->findBarOpen());
  EXPECT_EQ(probeText("findStatus"), "没有匹配项");
  EXPECT_EQ(probeText("replaceOne"), "替换");
  EXPECT_EQ(probeText("replaceAll"), "全部替换");
  h.host.sendKey("Ctrl+A");
  h.host.sendText("aa");
  h.host.flushInput();
  EXPECT_EQ(probeText("findStatus"), "第 1 项，共 2 项");

  app::settings english = h.a->applied;
  english.Language = "en";
  h.a->applySettings(english);
  h.host.frames(2);
  EXPECT_EQ(probeText("findStatus"), "1 of 2");
  EXPECT_EQ(probeText("replaceOne"), "Replace");
  EXPECT_EQ(probeText("replaceAll"), "Replace All");
}

}  // namespace
}  // namespace docs_test

// Undo and redo: word grouping of typed characters, transactions as one step, the modified flag
// around markSaved, reset and replaceAll, and refused transactions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/buffer.h"

namespace textbuf {
namespace {

struct FakeClock {
  int64_t now = 1000;
  BufferOptions options() {
    BufferOptions o;
    o.clockMs = [this] { return now; };
    return o;
  }
};

// Types text one character (byte) at a time at the end, as the editor does for key presses.
void type(Buffer& buf, std::string_view text) {
  for (char c : text) buf.insert(buf.current().end(), std::string_view(&c, 1), EditOrigin::Typing);
}

// The texts seen while undoing everything.
std::vector<std::string> undoAll(Buffer& buf) {
  std::vector<std::string> seen;
  while (buf.undo()) seen.push_back(buf.text());
  return seen;
}

TEST(Undo, TypedCharactersGroupIntoWords) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // "<jump>" breaks the group, "<pause>" waits 2 s, "<bs>" is Backspace
    std::vector<std::string> afterEachUndo;
  };
  const Case cases[] = {
      {"word and its space", {"hello world"}, {"hello ", ""}},
      {"newline on its own", {"ab\ncd"}, {"ab\n", "ab", ""}},
      {"punctuation closes a word", {"f(x)"}, {"f(", ""}},  // "x)" after "f(": x starts a new word
      {"cursor jump", {"ab", "<jump>", "cd"}, {"ab", ""}},
      {"pause", {"ab", "<pause>", "cd"}, {"ab", ""}},
      {"backspaces group", {"abc ", "<jump>", "<bs>", "<bs>", "<bs>"}, {"abc ", ""}},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    Buffer buf("", clock.options());
    for (const std::string& k : c.keys) {
      if (k == "<jump>") {
        buf.breakUndoGroup();
      } else if (k == "<pause>") {
        clock.now += 2000;
      } else if (k == "<bs>") {
        buf.erase(buf.current().end() - 1, buf.current().end(), EditOrigin::Typing);
      } else {
        type(buf, k);
      }
      clock.now += 50;
    }
    EXPECT_EQ(undoAll(buf), c.afterEachUndo) << c.name;
  }
}

TEST(Undo, PasteAndCommandEditsAreStepsOfTheirOwn) {
  Buffer buf;
  type(buf, "ab");
  buf.insert(ByteOffset{2}, "cd", EditOrigin::Paste);
  buf.insert(ByteOffset{4}, "ef", EditOrigin::Paste);
  type(buf, "gh");
  EXPECT_EQ(undoAll(buf), (std::vector<std::string>{"abcdef", "abcd", "ab", ""}));
}

TEST(Undo, JoinedEditsUndoWithTheTypedWordTheyFollow) {
  // Mirrored text on both sides of the typed word, as a snippet's mirrored field places it.
  Buffer buf("[] = []");
  const auto typeAt = [&](int64_t at, char c) { buf.insert(ByteOffset{at}, std::string_view(&c, 1), EditOrigin::Typing); };
  typeAt(1, 'x');
  const std::vector<Edit> m1 = {{ByteOffset{0}, ByteOffset{0}, "<"}, {ByteOffset{6}, ByteOffset{7}, "[x"}};
  ASSERT_TRUE(buf.applyJoined(m1).ok());
  EXPECT_EQ(buf.text(), "<[x] = [x]");
  typeAt(3, 'y');  // continues the word although a joined change moved it
  const std::vector<Edit> m2 = {{ByteOffset{9}, ByteOffset{10}, "xy"}};
  ASSERT_TRUE(buf.applyJoined(m2).ok());
  EXPECT_EQ(buf.text(), "<[xy] = [xy]");
  EXPECT_EQ(undoAll(buf), (std::vector<std::string>{"[] = []"}));
  EXPECT_TRUE(buf.redo());
  EXPECT_EQ(buf.text(), "<[xy] = [xy]");
  // With nothing to join, the edits are a step of their own.
  Buffer fresh("ab");
  const std::vector<Edit> e = {{ByteOffset{0}, ByteOffset{0}, "z"}};
  ASSERT_TRUE(fresh.applyJoined(e).ok());
  EXPECT_EQ(undoAll(fresh), (std::vector<std::string>{"ab"}));
}

TEST(Undo, ThousandRangeTransactionIsOneStep) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "name" + std::to_string(i) + " = value;\n";
  Buffer buf(text);
  std::vector<Edit> edits;
  std::string expected = text;
  // Rename every "name" (applied back to front on the model so offsets stay valid).
  for (size_t at = text.rfind("name"); at != std::string::npos; at = at ? text.rfind("name", at - 1) : std::string::npos) {
    edits.push_back(Edit{ByteOffset{static_cast<int64_t>(at)}, ByteOffset{static_cast<int64_t>(at + 4)}, "identifier"});
    expected.replace(at, 4, "identifier");
  }
  ASSERT_EQ(edits.size(), 1000u);
  Version v0 = buf.version();
  ASSERT_TRUE(buf.apply(edits).ok());
  EXPECT_EQ(buf.text(), expected);
  EXPECT_EQ(buf.version(), v0 + 1);
  EXPECT_EQ(buf.lastChanges().size(), 1000u);
  EXPECT_TRUE(buf.undo());
  EXPECT_EQ(buf.text(), text);
  EXPECT_FALSE(buf.canUndo());
  EXPECT_TRUE(buf.redo());
  EXPECT_EQ(buf.text(), expected);
  EXPECT_FALSE(buf.canRedo());
}

TEST(Undo, TransactionKeepsOrderOfInsertionsAtOneOffsetAndRefusesOverlaps) {
  Buffer buf("abcdef");
  std::vector<Edit> ok = {{ByteOffset{3}, ByteOffset{3}, "1"}, {ByteOffset{0}, ByteOffset{1}, "A"},
                          {ByteOffset{3}, ByteOffset{3}, "2"}, {ByteOffset{3}, ByteOffset{5}, "X"}};
  ASSERT_TRUE(buf.apply(ok).ok());
  EXPECT_EQ(buf.text(), "Abc12Xf");

  Version v = buf.version();
  std::vector<Edit> overlapping = {{ByteOffset{0}, ByteOffset{3}, ""}, {ByteOffset{2}, ByteOffset{4}, "z"}};
  util::Status st = buf.apply(overlapping);
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.error().find("overlapping"), std::string::npos);
  EXPECT_EQ(buf.text(), "Abc12Xf");
  EXPECT_EQ(buf.version(), v);
  // Edits that change nothing are no step and no version.
  buf.insert(ByteOffset{2}, "");
  buf.erase(ByteOffset{4}, ByteOffset{4});
  EXPECT_TRUE(buf.apply(std::vector<Edit>{}).ok());
  EXPECT_EQ(buf.version(), v);
}

TEST(Undo, ModifiedFlagFollowsSavedState) {
  // Each row: an action, then the expected modified flag and text.
  struct Row {
    const char* action;
    bool modified;
    const char* text;
  };
  const Row rows[] = {
      {"load", false, "x"},      {"edit a", true, "xa"},   {"save", false, "xa"},  {"edit b", true, "xab"},
      {"undo", false, "xa"},     {"undo", true, "x"},       {"redo", false, "xa"},  {"redo", true, "xab"},
      {"undo", false, "xa"},     {"undo", true, "x"},       {"edit c", true, "xc"}, {"undo", true, "x"},
      {"redo", true, "xc"},      {"save", false, "xc"},     {"type d", true, "xcd"}, {"undo", false, "xc"},
      {"replaceAll", true, "new"}, {"undo", false, "xc"},   {"reset", false, "fresh"},
  };
  Buffer buf;
  for (const Row& r : rows) {
    std::string a = r.action;
    if (a == "load") buf.reset("x");
    if (a.rfind("edit ", 0) == 0) buf.insert(buf.current().end(), a.substr(5), EditOrigin::Command);
    if (a.rfind("type ", 0) == 0) type(buf, a.substr(5));
    if (a == "save") buf.markSaved();
    if (a == "undo") buf.undo();
    if (a == "redo") buf.redo();
    if (a == "replaceAll") buf.replaceAll("new");
    if (a == "reset") buf.reset("fresh");
    EXPECT_EQ(buf.modified(), r.modified) << a << " -> " << r.text;
    EXPECT_EQ(buf.text(), r.text) << a;
  }
  EXPECT_FALSE(buf.canUndo());  // reset clears the history
}

TEST(Undo, SavingInsideATypedWordStartsANewStep) {
  Buffer buf;
  type(buf, "ab");
  buf.markSaved();
  type(buf, "cd");
  EXPECT_TRUE(buf.modified());
  buf.undo();
  EXPECT_EQ(buf.text(), "ab");
  EXPECT_FALSE(buf.modified());
}

// A save that writes a snapshot while typing goes on marks the snapshot's text, not the current one.
TEST(Undo, SavePointMarksTheTextItWasTakenFor) {
  Buffer buf;
  type(buf, "ab");
  const SavePoint point = buf.savePoint();
  type(buf, "cd");  // typed while the write runs: a step of its own
  buf.markSaved(point);
  EXPECT_TRUE(buf.modified());
  buf.undo();
  EXPECT_EQ(buf.text(), "ab");
  EXPECT_FALSE(buf.modified());
  buf.redo();
  EXPECT_TRUE(buf.modified());
  // A point from before a reload names nothing the buffer can come back to.
  const SavePoint old = buf.savePoint();
  buf.reset("reloaded");
  buf.markSaved(old);
  EXPECT_TRUE(buf.modified());
  EXPECT_FALSE(buf.undo());
}

TEST(Undo, DroppingOldStepsKeepsTheFlagHonest) {
  BufferOptions o;
  o.maxUndoSteps = 3;
  Buffer buf("", o);
  for (const char* s : {"a", "b", "c", "d", "e"}) buf.insert(buf.current().end(), s);
  EXPECT_EQ(undoAll(buf), (std::vector<std::string>{"abcd", "abc", "ab"}));
  EXPECT_TRUE(buf.modified());  // "ab" is not the loaded empty text
}

TEST(Undo, VersionGrowsOnEveryChangeAndIsNeverReused) {
  Buffer buf("start");
  std::vector<Version> seen{buf.version()};
  EXPECT_EQ(buf.version(), 1);
  buf.insert(ByteOffset{0}, "x");
  seen.push_back(buf.version());
  buf.undo();
  seen.push_back(buf.version());
  buf.redo();
  seen.push_back(buf.version());
  buf.replaceAll("other");
  seen.push_back(buf.version());
  buf.reset("again");
  seen.push_back(buf.version());
  buf.markSaved();
  buf.setLineEnding(LineEnding::CRLF);
  EXPECT_EQ(buf.version(), seen.back());  // neither is an edit
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_FALSE(buf.undo());
  EXPECT_EQ(buf.version(), seen.back());
}

TEST(Undo, ReplaceAllChangesOnlyTheDifferingMiddle) {
  Buffer buf("package main\n\nfunc  f() {}\n");
  buf.replaceAll("package main\n\nfunc f() {}\n");
  ASSERT_EQ(buf.lastChanges().size(), 1u);
  EXPECT_EQ(buf.lastChanges()[0].at.value, 19);
  EXPECT_EQ(buf.lastChanges()[0].removed, 1);
  EXPECT_EQ(buf.lastChanges()[0].inserted, 0);
  EXPECT_TRUE(buf.modified());
  buf.undo();
  EXPECT_EQ(buf.text(), "package main\n\nfunc  f() {}\n");
  // A text that repeats around the change: prefix and suffix must not overlap.
  Buffer rep("aaaa");
  rep.replaceAll("aa");
  EXPECT_EQ(rep.text(), "aa");
  rep.replaceAll("aaaaaa");
  EXPECT_EQ(rep.text(), "aaaaaa");
}

}  // namespace
}  // namespace textbuf

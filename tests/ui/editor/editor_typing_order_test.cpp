// Keys in the order they were typed, through the real path of SDL events (the input queue, the
// keyboard tap): keys after a chord reach the widget the chord opened at any typing speed, chords
// with Ctrl or Alt never type their text, AltGr still types, and the find bar counts its matches.
#include <SDL_events.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "editor_harness.h"
#include "ui/probe.h"

namespace editor_test {
namespace {

using textbuf::ByteOffset;

std::string findField() {
  const auto* f = ui::probe::findId("find");
  return f ? f->text : "<no find field>";
}

enum class Speed { OneBatch, OneKeyPerFrame };

void typeText(Harness& h, std::string_view text, Speed speed) {
  if (speed == Speed::OneBatch) {
    h.host.sendText(text);
    h.host.flushInput();
    return;
  }
  for (char c : text) {
    h.host.sendText(std::string(1, c));
    h.host.flushInput();
  }
}

// The find chords are the app's keymap rows: its key filter runs the editor's command in the frame of
// the key, as here.
void bindFindChords(Harness& h) {
  h.ed.setKeyFilter([&h](const ui::editor::KeyChord& k) {
    if (k.mods != ui::editor::Mod::Ctrl || (k.key != SDL_SCANCODE_F && k.key != SDL_SCANCODE_H))
      return ui::editor::KeyResult::Pass;
    h.ed.run(k.key == SDL_SCANCODE_F ? ui::editor::EditorCommand::Find : ui::editor::EditorCommand::Replace);
    return ui::editor::KeyResult::Handled;
  });
}

TEST(EditorTypingOrder, KeysAfterFindChordGoToTheField) {
  for (const char* chord : {"Ctrl+F", "Ctrl+H"}) {
    for (Speed speed : {Speed::OneBatch, Speed::OneKeyPerFrame}) {
      Harness h("func |main() { Greet() }");
      bindFindChords(h);
      const std::string before = h.ed.buffer().text();
      ASSERT_TRUE(h.host.sendKey(chord));
      if (speed == Speed::OneKeyPerFrame) h.host.flushInput();
      typeText(h, "Greet", speed);
      EXPECT_EQ(h.ed.buffer().text(), before) << chord;
      EXPECT_EQ(findField(), "Greet") << chord;
      // The search ran as the query was typed: the match is selected.
      EXPECT_EQ(h.marked(), "func main() { ^Greet|() }") << chord;

      // Escape hands the keys back to the text at once, with the match still selected.
      ASSERT_TRUE(h.host.sendKey("Escape"));
      typeText(h, "x", speed);
      EXPECT_FALSE(h.ed.findBarOpen());
      EXPECT_EQ(h.marked(), "func main() { x|() }") << chord;
      EXPECT_EQ(h.ed.findQuery().text, "Greet") << chord;
    }
  }
}

TEST(EditorTypingOrder, KeysAfterAChordTheAppTakesWaitForTheWidgetItOpens) {
  // The app runs the find command a frame after its chord, as the workbench does.
  Harness h("|abc Greet");
  bool findLater = false;
  h.ed.setKeyFilter([&](const ui::editor::KeyChord& k) {
    if (k.key != SDL_SCANCODE_F || k.mods != ui::editor::Mod::Ctrl) return ui::editor::KeyResult::Pass;
    findLater = true;
    return ui::editor::KeyResult::Handled;
  });
  h.host.setView([&] {
    if (std::exchange(findLater, false)) h.ed.run(ui::editor::EditorCommand::Find);
    h.view();
  });
  ASSERT_TRUE(h.host.sendKey("Ctrl+F"));
  h.host.sendText("Greet");
  h.host.flushInput();
  EXPECT_EQ(h.ed.buffer().text(), "abc Greet");
  EXPECT_EQ(findField(), "Greet");
}

TEST(EditorTypingOrder, ChordsWithCtrlOrAltTypeNothing) {
  Harness h("a|b");
  for (const char* chord : {"Ctrl+=", "Ctrl+-", "Ctrl++", "Ctrl+.", "Ctrl+1", "Ctrl+,", "Ctrl+;", "Ctrl+'", "Alt+x"}) {
    ASSERT_TRUE(h.host.sendKey(chord)) << chord;
    h.host.flushInput();
    EXPECT_EQ(h.ed.buffer().text(), "ab") << chord;
  }
  // Typed without Ctrl, the same keys type, into the text that still has the keyboard.
  h.host.sendText("=-+.1");
  h.host.flushInput();
  EXPECT_EQ(h.marked(), "a=-+.1|b");
}

TEST(EditorTypingOrder, AltGrStillTypes) {
  Harness h("|");
  auto send = [&](Uint32 type, SDL_Scancode sc, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    h.host.sendEvent(e);
  };
  auto text = [&](const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, t);
    h.host.sendEvent(e);
  };
  // A German layout on Linux: AltGr is right Alt; on Windows it arrives as Ctrl+Alt.
  for (Uint16 altGr : {Uint16(KMOD_RALT), Uint16(KMOD_LCTRL | KMOD_RALT)}) {
    send(SDL_KEYDOWN, SDL_SCANCODE_Q, altGr);
    text("@");
    send(SDL_KEYUP, SDL_SCANCODE_Q, altGr);
  }
  h.host.flushInput();
  EXPECT_EQ(h.marked(), "@@|");
}

// An input method composing in the find field: the pre-edit shows in the field while composing, the
// committed text lands in the field, and the document's text is never touched.
TEST(EditorTypingOrder, FindFieldShowsThePreeditAndTakesTheCommit) {
  Harness h("|abc 中文");
  bindFindChords(h);
  ASSERT_TRUE(h.host.sendKey("Ctrl+F"));
  h.host.flushInput();
  h.host.frame();
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  std::strcpy(edit.edit.text, "zhong");
  edit.edit.start = 5;
  h.host.sendEvent(edit);
  h.host.flushInput();
  const auto* field = ui::probe::findId("find");
  const auto* pre = ui::probe::findRole("preedit", "zhong");
  ASSERT_NE(field, nullptr);
  ASSERT_NE(pre, nullptr) << "no pre-edit drawn while composing in the find field";
  EXPECT_TRUE(field->rect.contains(pre->rect.x, pre->rect.y + 1));
  EXPECT_EQ(ui::probe::findRole("ime", "zhong"), nullptr);  // not at the document's caret

  SDL_Event commit{};
  commit.type = SDL_TEXTINPUT;
  std::strcpy(commit.text.text, "中");
  h.host.sendEvent(commit);
  h.host.flushInput();
  h.host.frame();
  EXPECT_EQ(findField(), "中");
  EXPECT_EQ(ui::probe::findRole("preedit", "zhong"), nullptr);
  EXPECT_EQ(h.ed.buffer().text(), "abc 中文");
  EXPECT_EQ(h.marked(), "abc ^中|文");
}

TEST(EditorTypingOrder, FindCountWithoutCurrentMatch) {
  Harness h("|one two one");
  h.ed.setFindQuery({.text = "one", .matchCase = false, .wholeWord = false, .regex = false});
  h.ed.run(ui::editor::EditorCommand::Find);
  h.host.frames(2);
  const auto* status = ui::probe::findId("findStatus");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text, "2 matches");
  h.ed.setCaret(ByteOffset{0});
  h.ed.run(ui::editor::EditorCommand::FindNext);
  h.host.frame();
  EXPECT_EQ(ui::probe::findId("findStatus")->text, "1 of 2");
}

}  // namespace
}  // namespace editor_test

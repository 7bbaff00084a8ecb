// Typing through the real window path under Xvfb: SDL events queued in one batch (as xdotool and
// fast typists produce them) reach the editor and its find bar in the order they were typed, and
// chords with Ctrl type none of the text X11 sends for them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "support/host_display.h"
#include "ui/editor/editor.h"
#include "ui/host.h"
#include "ui/loop.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

class HostTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    auto st = display.start(800, 600);
    ASSERT_TRUE(st.ok()) << st.error();
  }
  uitest::HostDisplay display;
};

// Queues what X11 delivers for a key: its press (with the modifiers held), its text, its release.
struct Keys {
  Uint32 window = 0;
  void key(Uint32 type, SDL_Scancode sc, Uint16 mod) const {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void text(const char* t) const {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    std::strcpy(e.text.text, t);
    SDL_PushEvent(&e);
  }
  void tap(SDL_Scancode sc, Uint16 mod, const char* typed) const {
    key(SDL_KEYDOWN, sc, mod);
    if (typed) text(typed);
    key(SDL_KEYUP, sc, mod);
  }
  void ctrl(SDL_Scancode sc, const char* typed) const {
    key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    tap(sc, KMOD_LCTRL, typed);
    key(SDL_KEYUP, SDL_SCANCODE_LCTRL, KMOD_NONE);
  }
};

TEST_F(HostTyping, OneBatchFollowsTheFocusItsChordsMove) {
  const std::string text = "func main() { Greet() }\n";
  editor::Editor ed(text);
  ed.focus();
  // Ctrl+F is the app's keymap row; its key filter runs the editor's find command in the key's frame.
  ed.setKeyFilter([&ed](const editor::KeyChord& k) {
    if (k.key != SDL_SCANCODE_F || k.mods != editor::Mod::Ctrl) return editor::KeyResult::Pass;
    ed.run(editor::EditorCommand::Find);
    return editor::KeyResult::Handled;
  });
  HostOptions options;
  options.fonts.commonChinese = CommonChinese::Skip;
  int code = run(options, [&] {
    auto m = openWindow({.title = "typing", .width = 600, .height = 300, .minWidth = 200, .minHeight = 150},
                        [&] { ed.draw("ed"); });
    ASSERT_TRUE(m.ok()) << m.error();
    const Keys keys{m->value};
    after(300ms, [keys] {
      keys.ctrl(SDL_SCANCODE_EQUALS, "=");
      keys.ctrl(SDL_SCANCODE_PERIOD, ".");
      keys.ctrl(SDL_SCANCODE_1, "1");
      keys.ctrl(SDL_SCANCODE_F, nullptr);  // X11's Ctrl+F text is a control character SDL drops
      keys.key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
      keys.tap(SDL_SCANCODE_G, KMOD_LSHIFT, "G");
      keys.key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, KMOD_NONE);
      for (const char* c : {"r", "e", "e", "t"}) keys.tap(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c[0] - 'a')), 0, c);
    });
    after(1500ms, [] { exitLoop(0); });
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ed.buffer().text(), text);
  EXPECT_TRUE(ed.findBarOpen());
  EXPECT_EQ(ed.findQuery().text, "Greet");
}

}  // namespace
}  // namespace ui

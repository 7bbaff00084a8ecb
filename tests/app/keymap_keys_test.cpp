// The key layer: SDL key presses as keymap chords (US-layout punctuation, the keypad, AltGr), and
// every default binding running its command in the frame of its key through the window's view.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <map>

#include "app/core/key_chord.h"
#include "docs_harness.h"

namespace {

using app::Chord;
using app::KeyMods;

TEST(KeyChord, ScancodesAsKeyNames) {
  struct Case {
    SDL_Scancode key;
    uint16_t mods;
    const char* chord;  // nullptr: no chord
  };
  const Case cases[] = {
      {SDL_SCANCODE_S, KMOD_LCTRL, "Ctrl+S"},
      {SDL_SCANCODE_S, KMOD_RCTRL, "Ctrl+S"},
      {SDL_SCANCODE_0, KMOD_LCTRL, "Ctrl+0"},
      {SDL_SCANCODE_KP_0, KMOD_LCTRL, "Ctrl+0"},
      {SDL_SCANCODE_7, KMOD_NONE, "7"},
      {SDL_SCANCODE_EQUALS, KMOD_LCTRL, "Ctrl+="},
      {SDL_SCANCODE_KP_PLUS, KMOD_LCTRL, "Ctrl++"},
      {SDL_SCANCODE_MINUS, KMOD_LCTRL, "Ctrl+-"},
      {SDL_SCANCODE_KP_MINUS, KMOD_LCTRL, "Ctrl+-"},
      {SDL_SCANCODE_PERIOD, KMOD_LCTRL, "Ctrl+."},
      {SDL_SCANCODE_COMMA, KMOD_LCTRL, "Ctrl+,"},
      {SDL_SCANCODE_SEMICOLON, KMOD_NONE, ";"},
      {SDL_SCANCODE_APOSTROPHE, KMOD_NONE, "'"},
      {SDL_SCANCODE_SLASH, KMOD_LCTRL, "Ctrl+/"},
      {SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL | KMOD_LSHIFT, "Ctrl+Shift+["},
      {SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL, "Ctrl+]"},
      {SDL_SCANCODE_GRAVE, KMOD_LCTRL | KMOD_RSHIFT, "Ctrl+Shift+`"},
      {SDL_SCANCODE_F3, KMOD_LSHIFT, "Shift+F3"},
      {SDL_SCANCODE_F12, KMOD_NONE, "F12"},
      {SDL_SCANCODE_RETURN, KMOD_LALT, "Alt+Enter"},
      {SDL_SCANCODE_KP_ENTER, KMOD_LALT, "Alt+Enter"},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, "Escape"},
      {SDL_SCANCODE_TAB, KMOD_LCTRL, "Ctrl+Tab"},
      {SDL_SCANCODE_P, KMOD_LGUI, "Super+P"},
      {SDL_SCANCODE_S, KMOD_LCTRL | KMOD_LALT, "Ctrl+Alt+S"},
      // AltGr: right Alt (with the left Ctrl Windows adds to it) or the mode key types, never binds.
      {SDL_SCANCODE_S, KMOD_LCTRL | KMOD_RALT, nullptr},
      {SDL_SCANCODE_Q, KMOD_RALT, nullptr},
      {SDL_SCANCODE_E, KMOD_MODE, nullptr},
      // Modifiers alone and keys no binding names.
      {SDL_SCANCODE_LCTRL, KMOD_LCTRL, nullptr},
      {SDL_SCANCODE_CAPSLOCK, KMOD_NONE, nullptr},
  };
  for (const Case& c : cases) {
    auto chord = app::chordOf(c.key, c.mods);
    if (!c.chord) {
      EXPECT_FALSE(chord) << SDL_GetScancodeName(c.key) << " gave " << app::chordText(*chord);
      continue;
    }
    ASSERT_TRUE(chord) << c.chord;
    EXPECT_EQ(app::chordText(*chord), c.chord);
    // What the key layer gives is what the table's text parses to.
    EXPECT_EQ(*chord, *app::parseChord(c.chord)) << c.chord;
  }
  // Ctrl+Shift+= is Ctrl++ on a US layout; other shifted keys are not rewritten.
  EXPECT_EQ(app::chordText(*app::shiftedChordOf(*app::chordOf(SDL_SCANCODE_EQUALS, KMOD_LCTRL | KMOD_LSHIFT))),
            "Ctrl++");
  EXPECT_FALSE(app::shiftedChordOf(*app::chordOf(SDL_SCANCODE_EQUALS, KMOD_LCTRL)));
  EXPECT_FALSE(app::shiftedChordOf(*app::chordOf(SDL_SCANCODE_MINUS, KMOD_LCTRL | KMOD_LSHIFT)));
}

// How the test host presses a table row's chord.
std::string pressName(const app::Chord& c) {
  if (c.key == "+") return "Ctrl+Shift+=";  // the shifted key of a US layout
  return app::chordText(c);
}

// Each default binding, pressed in a window with a focused document, runs its command once, in the
// frame in which the key went down, and does what the command does.
TEST(KeymapKeys, EveryDefaultBindingRunsItsCommandInTheFrameOfItsKey) {
  const app::Keymap defaults = app::defaultKeymap();
  for (const app::Binding& b : defaults.bindings()) {
    SCOPED_TRACE(app::chordText(b.chord) + " -> " + b.command);
    docs_test::Harness h;
    int frame = 0;
    h.host.setView([&] {
      ++frame;
      h.a->view();
    });
    int picked = 0, palette = 0, actions = 0, terminals = 0;
    h.a->services.pickFolder = [&] { ++picked; };
    // Stand-ins for the commands of capabilities still to come (palette, code actions, terminals).
    auto standIn = [&](const char* id, int* count) {
      if (!h.a->services.commands.find(id))
        h.a->services.commands.add({.id = id, .titleKey = "", .icon = "", .run = [count] { ++*count; }, .enabled = {}});
    };
    standIn("palette.symbols", &palette);
    standIn("edit.codeActions", &actions);
    standIn("terminal.new", &terminals);
    // Any other command of a capability still to come: its row is in the table already.
    int pending = 0;
    const bool registered = h.a->services.commands.find(b.command) != nullptr;
    standIn(b.command.c_str(), &pending);
    const std::string p = h.file("k.go", "package k\n\nfunc f() {\n\treturn\n}\n");
    // Cycling tabs needs a second tab, opened before the focused one.
    const bool cycles = b.command == "tabs.next" || b.command == "tabs.previous";
    const std::string other = cycles ? h.open(h.file("other.txt", "o\n")).path : std::string();
    app::Doc& d = h.open(p);
    h.host.frames(3);
    ASSERT_TRUE(d.st->hasFocus());
    d.st->setCaret(textbuf::ByteOffset{0});
    h.host.type("x");  // modified, so saving has something to write
    ASSERT_TRUE(d.modified());

    // The command's own run, wrapped to note the frame it ran in.
    const app::Command* cmd = h.a->services.commands.find(b.command);
    ASSERT_NE(cmd, nullptr);
    std::vector<int> ranIn;
    app::Command wrapped = *cmd;
    wrapped.run = [&, inner = cmd->run] {
      ranIn.push_back(frame);
      inner();
    };
    h.a->services.commands.add(wrapped);

    const int before = frame;
    ASSERT_TRUE(h.host.press(pressName(b.chord)));
    if (b.context == app::KeyContext::Widget) {
      // Undo and the clipboard keys are the focused editor's own: the command does not run a second time.
      EXPECT_TRUE(ranIn.empty());
      continue;
    }
    ASSERT_EQ(ranIn, std::vector<int>{before + 1});

    // What each command did.
    const std::string& id = b.command;
    if (id == "file.save" || id == "file.saveAll") {
      EXPECT_TRUE(h.until([&] { return !d.modified(); }));
      EXPECT_EQ(docs_test::readAll(p), "xpackage k\n\nfunc f() {\n\treturn\n}\n");
    } else if (id == "file.openFolder") {
      EXPECT_EQ(picked, 1);
    } else if (id == "file.closeTab") {
      // Unsaved: the question comes first; the tab stays until it is answered.
      EXPECT_TRUE(h.until([&] { return ui::queuedMessages() > 0; }));
    } else if (id == "view.zoomIn") {
      EXPECT_GT(h.a->editorZoom, 0);
    } else if (id == "view.zoomOut") {
      EXPECT_LT(h.a->editorZoom, 0);
    } else if (id == "view.zoomReset") {
      EXPECT_EQ(h.a->editorZoom, 0);
    } else if (id == "edit.find" || id == "edit.replace") {
      EXPECT_TRUE(d.st->findBarOpen());
    } else if (id == "edit.toggleLineComment") {
      EXPECT_EQ(d.st->buffer().text(), "// xpackage k\n\nfunc f() {\n\treturn\n}\n");
    } else if (id == "palette.symbols") {
      EXPECT_EQ(palette, 1);
    } else if (id == "edit.codeActions") {
      EXPECT_EQ(actions, 1);
    } else if (id == "terminal.new") {
      EXPECT_EQ(terminals, 1);
    } else if (id == "view.sidebar") {
      EXPECT_FALSE(h.a->services.workbench.sidebarOn);
    } else if (id == "view.panel") {
      EXPECT_TRUE(h.a->services.workbench.panel);
    } else if (id == "tabs.next" || id == "tabs.previous") {
      EXPECT_EQ(h.a->active, other);
    } else if (id == "view.minimap") {
      EXPECT_FALSE(h.a->services.workbench.minimapOn);
    } else if (!registered) {
      EXPECT_EQ(pending, 1);
    } else if (id == "edit.toggleBlockComment") {
      EXPECT_EQ(d.st->buffer().text(), "/* xpackage k */\n\nfunc f() {\n\treturn\n}\n");
    } else if (id == "view.toggleSoftWrap") {
      EXPECT_TRUE(h.a->applied.SoftWrap);
      EXPECT_EQ(d.st->options().softWrap, ui::editor::SoftWrap::On);
    }
    if (id != "file.save" && id != "file.saveAll" && id != "edit.toggleLineComment" &&
        id != "edit.toggleBlockComment") {
      // No chord typed anything into the file.
      EXPECT_EQ(d.st->buffer().text(), "xpackage k\n\nfunc f() {\n\treturn\n}\n");
    }
  }
}

// Menus and the palette show a command by its title key: every registered command's title is in the
// catalog in both interface languages.
TEST(Commands, EveryTitleKeyIsInBothLanguages) {
  docs_test::Harness h;
  const auto& all = h.a->services.commands.all();
  ASSERT_FALSE(all.empty());
  for (const app::Command& c : all) {
    EXPECT_FALSE(c.titleKey.empty()) << c.id;
    for (const char* lang : {"en", "zh-CN"}) {
      const std::string* text = i18n::findText(lang, c.titleKey);
      EXPECT_TRUE(text && !text->empty()) << c.id << ": " << c.titleKey << " in " << lang;
    }
  }
}

TEST(KeymapKeys, FindBarOpensInTheFrameOfTheKey) {
  docs_test::Harness h;
  app::Doc* doc = nullptr;
  std::vector<bool> openAfter;  // per frame: the find bar was open once the frame was drawn
  h.host.setView([&] {
    h.a->view();
    if (doc) openAfter.push_back(doc->st->findBarOpen());
  });
  doc = &h.open(h.file("f.txt", "hello\n"));
  h.host.frames(3);
  ASSERT_TRUE(doc->st->hasFocus());
  openAfter.clear();
  ASSERT_TRUE(h.host.press("Ctrl+F"));  // a frame with the key down, one with it up
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true}));
}

TEST(KeymapKeys, AltGrNeverRunsTheCtrlAltBinding) {
  docs_test::Harness h;
  h.host.setView([&] { h.a->view(); });
  app::Doc& d = h.open(h.file("g.txt", "a\n"));
  h.host.frames(3);
  int saveAll = 0;
  app::Command c = *h.a->services.commands.find("file.saveAll");
  c.run = [&] { ++saveAll; };
  h.a->services.commands.add(c);
  // Windows reports AltGr as Ctrl with right Alt: it types, it does not save everything.
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_RALT));
  ASSERT_TRUE(h.host.press("Ctrl+Alt+S"));
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(saveAll, 0);
  // The left Alt with Ctrl is the binding.
  ASSERT_TRUE(h.host.press("Ctrl+Alt+S"));
  EXPECT_EQ(saveAll, 1);
  EXPECT_FALSE(d.modified());
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode key, Uint16 mod) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = key;
  e.key.keysym.mod = mod;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// As the SDL host delivers them: the key event's own modifiers tell right Alt from left Alt. AltGr
// types; it runs neither a window binding (Ctrl+Alt+S) nor an editor binding (Ctrl+Alt+L).
TEST(KeymapKeys, AltGrFromTheKeyEventsNeverRunsTheCtrlAltBinding) {
  struct Case {
    SDL_Scancode key;
    const char* command;
  };
  for (const Case& k : {Case{SDL_SCANCODE_S, "file.saveAll"}, Case{SDL_SCANCODE_L, "edit.format"}}) {
    docs_test::Harness h;
    h.host.setView([&] { h.a->view(); });
    app::Doc& d = h.open(h.file("g.txt", "a\n"));
    h.host.frames(3);
    ASSERT_TRUE(d.st->hasFocus());
    int ran = 0;
    h.a->services.commands.add({.id = k.command, .titleKey = "", .icon = "", .run = [&] { ++ran; }, .enabled = {}});
    for (Uint16 alt : {Uint16(KMOD_RALT), Uint16(KMOD_LALT)}) {
      const Uint16 mod = KMOD_LCTRL | alt;
      h.host.sendEvent(keyEvent(SDL_KEYDOWN, k.key, mod));
      h.host.flushInput();
      h.host.sendEvent(keyEvent(SDL_KEYUP, k.key, mod));
      h.host.sendEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL, 0));
      h.host.flushInput();
      EXPECT_EQ(ran, alt == KMOD_RALT ? 0 : 1) << k.command << (alt == KMOD_RALT ? ": right Alt" : ": left Alt");
    }
  }
}

}  // namespace

namespace {

// F3 and Shift+F3 step through the matches while the find field has the keyboard, through the
// keymap's field rows.
TEST(KeymapKeys, F3StepsFromTheFindField) {
  docs_test::Harness h("en");
  h.host.setView([&] { h.a->view(); });
  app::Doc& d = h.open(h.file("f3.txt", "ab ab ab\n"));
  h.host.frames(3);
  ASSERT_TRUE(h.host.press("Ctrl+F"));
  h.host.frames(2);
  h.host.type("ab");
  h.host.frames(2);
  ASSERT_NE(ui::probe::findText("1 of 3"), nullptr);
  ASSERT_TRUE(h.host.press("F3"));
  h.host.frames(2);
  EXPECT_NE(ui::probe::findText("2 of 3"), nullptr);
  ASSERT_TRUE(h.host.press("Shift+F3"));
  h.host.frames(2);
  EXPECT_NE(ui::probe::findText("1 of 3"), nullptr);
  EXPECT_EQ(d.st->buffer().text(), "ab ab ab\n");
}

}  // namespace

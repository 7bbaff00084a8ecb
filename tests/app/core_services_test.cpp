// The application's core services as plain models: the command registry, chords and the keymap
// table, and events running their subscribers phase by phase.
#include <gtest/gtest.h>

#include <set>

#include "app/core/commands.h"
#include "app/core/events.h"
#include "app/core/keymap.h"

namespace {

using app::Chord;
using app::KeyContext;
using app::KeyMods;

TEST(Commands, RunOnlyWhenKnownAndEnabled) {
  app::CommandRegistry reg;
  int saves = 0;
  bool dirty = false;
  // add rejects an empty id and a command with no run function.
  EXPECT_FALSE(reg.add({.id = "", .titleKey = "x", .icon = "", .run = [] {}, .enabled = {}}));
  EXPECT_FALSE(reg.add({.id = "file.save", .titleKey = "menu.file.save", .icon = "", .run = {}, .enabled = {}}));
  ASSERT_TRUE(reg.add({.id = "file.save", .titleKey = "menu.file.save", .icon = "save", .run = [&] { ++saves; },
                       .enabled = [&] { return dirty; }}));
  // The enabled callback is asked on every run; false gives Disabled without calling run.
  EXPECT_EQ(reg.run("file.save"), app::RunResult::Disabled);
  dirty = true;
  EXPECT_EQ(reg.run("file.save"), app::RunResult::Ran);
  EXPECT_EQ(reg.run("file.nothing"), app::RunResult::Unknown);
  EXPECT_EQ(saves, 1);
  // Registering the id again replaces the command in place.
  ASSERT_TRUE(reg.add({.id = "file.save", .titleKey = "menu.file.save", .icon = "", .run = [&] { saves += 10; },
                       .enabled = {}}));
  EXPECT_EQ(reg.all().size(), 1u);
  EXPECT_EQ(reg.run("file.save"), app::RunResult::Ran);
  EXPECT_EQ(saves, 11);
}

TEST(Keymap, ChordsParseAndPrint) {
  // Each case gives the expected parse result and, when the parse succeeds, the modifiers, the key
  // and the printed form.
  struct Case {
    const char* text;
    bool ok;
    KeyMods mods;
    const char* key;
    const char* printed;
  } cases[] = {
      {"Ctrl+S", true, KeyMods::Ctrl, "S", "Ctrl+S"},
      {"ctrl+s", false, KeyMods::None, "", ""},  // modifier names are case-sensitive
      {"CmdOrCtrl+Shift+p", true, KeyMods::Ctrl | KeyMods::Shift, "P", "Ctrl+Shift+P"},
      {"Ctrl++", true, KeyMods::Ctrl, "+", "Ctrl++"},
      {"+", true, KeyMods::None, "+", "+"},
      {"Shift+Alt+Enter", true, KeyMods::Shift | KeyMods::Alt, "Enter", "Alt+Shift+Enter"},
      {"F3", true, KeyMods::None, "F3", "F3"},
      {"Ctrl+", false, KeyMods::None, "", ""},
      {"Hyper+X", false, KeyMods::None, "", ""},
      {"", false, KeyMods::None, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto chord = app::parseChord(c.text);
    ASSERT_EQ(chord.has_value(), c.ok);
    if (!chord) continue;
    EXPECT_EQ(chord->mods, c.mods);
    EXPECT_EQ(chord->key, c.key);
    EXPECT_EQ(app::chordText(*chord), c.printed);
  }
}

// For the same chord a binding in the focused context beats Anywhere, and a context with no
// binding of its own falls back to Anywhere.
TEST(Keymap, TheFocusedContextWinsOverAnywhere) {
  app::Keymap map({{*app::parseChord("Ctrl+F"), KeyContext::Anywhere, "search.inFiles"},
                   {*app::parseChord("Ctrl+F"), KeyContext::Editor, "edit.find"}});
  EXPECT_EQ(*map.lookup(*app::parseChord("Ctrl+F"), KeyContext::Editor), "edit.find");
  EXPECT_EQ(*map.lookup(*app::parseChord("Ctrl+F"), KeyContext::Field), "search.inFiles");
  // A chord with no binding gives nullptr, not an empty string.
  EXPECT_EQ(map.lookup(*app::parseChord("Ctrl+G"), KeyContext::Editor), nullptr);
  // chordFor looks up the other way, from a command to its chord.
  EXPECT_EQ(app::chordText(*map.chordFor("edit.find")), "Ctrl+F");
}

TEST(Keymap, TheDefaultTableHasNoChordBoundTwiceInOneContext) {
  app::Keymap map = app::defaultKeymap();
  ASSERT_FALSE(map.bindings().empty());
  // Bindings are keyed by printed chord and context, so two spellings of one chord count as the
  // same binding.
  std::set<std::pair<std::string, int>> seen;
  for (const auto& b : map.bindings()) {
    EXPECT_FALSE(b.command.empty());
    EXPECT_TRUE(seen.insert({app::chordText(b.chord), static_cast<int>(b.context)}).second)
        << app::chordText(b.chord) << " is bound twice";
  }
}

TEST(Events, SubscribersRunPhaseByPhaseWhateverTheOrderOfSubscription) {
  app::Event<const std::string&> changed;
  std::vector<std::string> order;
  changed.subscribe(app::Phase::Restore, [&](const std::string& r) { order.push_back("session " + r); });
  changed.subscribe(app::Phase::Save, [&](const std::string&) { order.push_back("save"); });
  // subscribe returns an id that unsubscribe takes later.
  const int servers = changed.subscribe(app::Phase::Start, [&](const std::string&) { order.push_back("servers"); });
  changed.subscribe(app::Phase::Start, [&](const std::string&) { order.push_back("vcs"); });
  changed.emit("/w");
  // Phases run Save, then Start, then Restore. Within a phase, subscribers run in the order they
  // subscribed.
  EXPECT_EQ(order, (std::vector<std::string>{"save", "servers", "vcs", "session /w"}));
  changed.unsubscribe(servers);
  order.clear();
  changed.emit("/v");
  // Removing one subscriber leaves the others in their places.
  EXPECT_EQ(order, (std::vector<std::string>{"save", "vcs", "session /v"}));
}

}  // namespace

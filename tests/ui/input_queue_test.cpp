// The order of input: which events go into which frame (batches end before a release of a key
// pressed in them and after a key that may move the focus; the frame after such a key, or after a
// widget asked for the focus, gets none), and which text a chord may type.
#include "ui/input_queue.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ui {
namespace {

SDL_Event key(Uint32 type, SDL_Scancode sc, Uint16 mod) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event down(SDL_Scancode sc, Uint16 mod = 0) { return key(SDL_KEYDOWN, sc, mod); }
SDL_Event up(SDL_Scancode sc, Uint16 mod = 0) { return key(SDL_KEYUP, sc, mod); }
SDL_Event text(const char* t) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strcpy(e.text.text, t);
  return e;
}
SDL_Event wake() {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  return e;
}

std::string describe(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: return std::string("v") + SDL_GetScancodeName(e.key.keysym.scancode);
    case SDL_KEYUP: return std::string("^") + SDL_GetScancodeName(e.key.keysym.scancode);
    case SDL_TEXTINPUT: return std::string("'") + e.text.text + "'";
    default: return "wake";
  }
}

// Every frame's events until the queue is empty, as "vKey ^Key 'text'" strings ("" for a frame
// without input).
std::vector<std::string> frames(InputQueue& q, const std::vector<SDL_Event>& events) {
  for (const SDL_Event& e : events) q.push(e);
  std::vector<std::string> out;
  for (int i = 0; i < 100 && !q.empty(); ++i) {
    std::string f;
    for (const SDL_Event& e : q.nextFrame()) f += (f.empty() ? "" : " ") + describe(e);
    out.push_back(f);
    q.endFrame();
  }
  return out;
}

using Frames = std::vector<std::string>;

TEST(InputQueue, ChordEndsItsFrameAndTheNextFrameWaitsForTheFocus) {
  // xdotool key ctrl+f, then type "Gr" without delay: one SDL batch.
  InputQueue q;
  const Frames got = frames(q, {down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_F, KMOD_LCTRL),
                                up(SDL_SCANCODE_F, KMOD_LCTRL), up(SDL_SCANCODE_LCTRL), down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT),
                                down(SDL_SCANCODE_G, KMOD_LSHIFT), text("G"), up(SDL_SCANCODE_G, KMOD_LSHIFT),
                                up(SDL_SCANCODE_LSHIFT), down(SDL_SCANCODE_R), text("r"), up(SDL_SCANCODE_R)});
  EXPECT_EQ(got, (Frames{"vLeft Ctrl vF", "", "^F ^Left Ctrl vLeft Shift vG 'G'", "^G ^Left Shift vR 'r'", "^R"}));
}

TEST(InputQueue, AKeyPressedAgainAfterItsReleaseStartsANewFrame) {
  // xdotool key ctrl+equal ctrl+equal, or a chord repeated while the UI thread was busy: one batch.
  InputQueue q;
  const auto chord = [] {
    return std::vector<SDL_Event>{down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_EQUALS, KMOD_LCTRL),
                                  text("="), up(SDL_SCANCODE_EQUALS, KMOD_LCTRL), up(SDL_SCANCODE_LCTRL)};
  };
  std::vector<SDL_Event> twice = chord();
  for (const SDL_Event& e : chord()) twice.push_back(e);
  EXPECT_EQ(frames(q, twice), (Frames{"vLeft Ctrl v=", "", "^= ^Left Ctrl", "vLeft Ctrl v=", "", "^= ^Left Ctrl"}));
  // Without Ctrl: each press of a repeated key is seen down in a frame of its own.
  EXPECT_EQ(frames(q, {down(SDL_SCANCODE_BACKSPACE), up(SDL_SCANCODE_BACKSPACE), down(SDL_SCANCODE_BACKSPACE),
                       up(SDL_SCANCODE_BACKSPACE)}),
            (Frames{"vBackspace", "^Backspace", "vBackspace", "^Backspace"}));
}

TEST(InputQueue, FocusKeysEndTheirFrame) {
  for (SDL_Scancode k : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_TAB, SDL_SCANCODE_F3}) {
    InputQueue q;
    const Frames got = frames(q, {down(k), up(k), down(SDL_SCANCODE_A), text("a")});
    const std::string name = SDL_GetScancodeName(k);
    EXPECT_EQ(got, (Frames{"v" + name, "", "^" + name + " vA 'a'"})) << name;
  }
  // Plain keys and Shift do not.
  InputQueue q;
  EXPECT_EQ(frames(q, {down(SDL_SCANCODE_LEFT, KMOD_LSHIFT), down(SDL_SCANCODE_A), text("a")}),
            (Frames{"vLeft vA 'a'"}));
}

TEST(InputQueue, TextOfChordsWithCtrlOrAltIsDropped) {
  struct Case {
    Uint16 mod;
    bool typed;
  };
  const Case cases[] = {
      {KMOD_LCTRL, false},            {KMOD_RCTRL, false},
      {KMOD_LALT, false},             {KMOD_LCTRL | KMOD_LSHIFT, false},
      {KMOD_LCTRL | KMOD_LALT, true},  // AltGr as Windows reports it
      {KMOD_LCTRL | KMOD_RALT, true},  {KMOD_RALT, true},  // AltGr of Linux layouts
      {KMOD_MODE, true},              {KMOD_LSHIFT, true},
      {KMOD_NONE, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chordTypesText(c.mod), c.typed) << c.mod;
    InputQueue q;
    std::string all;
    for (const std::string& f :
         frames(q, {down(SDL_SCANCODE_EQUALS, c.mod), text("="), up(SDL_SCANCODE_EQUALS, c.mod)}))
      all += f + "|";
    EXPECT_EQ(all.find("'='") != std::string::npos, c.typed) << c.mod << ": " << all;
  }
}

TEST(InputQueue, ChordTextIsDroppedAcrossBatchesAndWakeUps) {
  InputQueue q;
  q.push(down(SDL_SCANCODE_PERIOD, KMOD_LCTRL));
  EXPECT_EQ(q.nextFrame().size(), 1u);
  q.endFrame();
  // The text arrived with a later poll, behind a worker's wake-up.
  EXPECT_EQ(frames(q, {wake(), text("."), up(SDL_SCANCODE_PERIOD, KMOD_LCTRL)}), (Frames{"", "wake ^."}));
  // Text after the release (an input method committing) is not the chord's.
  EXPECT_EQ(frames(q, {text("中")}), (Frames{"'中'"}));
}

TEST(InputQueue, AWidgetAskingForTheFocusHoldsInputForABoundedTime) {
  InputQueue q;
  q.push(down(SDL_SCANCODE_A));
  q.hold();
  q.endFrame();
  EXPECT_TRUE(q.nextFrame().empty());  // the frame in which the widget takes the focus
  q.endFrame();
  EXPECT_EQ(q.nextFrame().size(), 1u);
  q.endFrame();
  // A widget that asks every frame cannot stall the keyboard.
  q.push(down(SDL_SCANCODE_B));
  int held = 0;
  for (; held < 100; ++held) {
    q.hold();
    q.endFrame();
    if (!q.nextFrame().empty()) break;
  }
  EXPECT_EQ(held, InputQueue::kMaxHeldFrames);
}

}  // namespace
}  // namespace ui

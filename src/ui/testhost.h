// The headless test host: runs views in an ImGui context with the real font atlas, a fixed display
// size and a fixed clock, no window and no GL. It feeds simulated mouse and keys through ImGui's IO
// the way the SDL backend does (SDL scancodes in io.KeysDown[]), drains posted closures and due timers
// synchronously, and records each frame through the probe. One per test, on the test's thread (which
// becomes the UI thread). Used by the tests of ui/ and app/.
#pragma once
#include <SDL_events.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "ui/fonts.h"
#include "ui/host_types.h"
#include "ui/probe.h"

struct ImGuiContext;

namespace ui {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

class TestHost {
 public:
  struct Options {
    float width = 1280, height = 800;
    std::chrono::milliseconds frameTime{16};
    // The real families; common Chinese is skipped (glyphs come as the views draw them). Only the
    // first test host of a process configures the fonts.
    FontSetup fonts = [] {
      FontSetup f;
      f.commonChinese = CommonChinese::Skip;
      return f;
    }();
  };

  TestHost();
  explicit TestHost(const Options& options);
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // Sets the view that input helpers draw with; frame(view) sets it too.
  void setView(std::function<void()> view);
  // Drains posts and due timers, rebuilds the atlas if asked, then draws one frame (clock advances by
  // frameTime). The probe holds what it drew.
  void frame();
  void frame(std::function<void()> view);
  void frames(int count);
  // Moves the clock forward (running due timers and posts), drawing one frame at the end.
  void advance(std::chrono::milliseconds ms);
  // Runs posted closures and due timers without drawing.
  void drain();

  // Mouse: each helper draws the frames the gesture needs.
  void moveMouse(float x, float y);
  void click(float x, float y, MouseButton button = MouseButton::Left);
  void doubleClick(float x, float y);
  void drag(float fromX, float fromY, float toX, float toY, int steps = 4);
  void wheel(float dy, float dx = 0);
  // Clicks the centre of the first item drawn with this text in the last frame; false if none.
  bool clickText(std::string_view text, MouseButton button = MouseButton::Left);

  // Keys: typed text goes through io.AddInputCharactersUTF8; a chord is "Ctrl+S", "Shift+Tab",
  // "Escape", "Enter", "Ctrl+Shift+P", "F5", "Down"... Returns false for an unknown key name.
  void type(std::string_view utf8);
  bool press(std::string_view chord);

  // Keyboard events as SDL delivers them to the real host: they wait in the same input queue (its
  // batches, focus settling and chord text rule) and reach the views through the same keyboard tap,
  // one frame's share per frame. From the first one on, views take keys and text from the tap as
  // under the real host. Nothing is drawn until flushInput or a frame.
  void sendEvent(const SDL_Event& event);
  // What `xdotool key` sends for a chord on a US layout: modifier presses, the key press, the text
  // X11 reports for it (none for Ctrl with a letter), the releases. False for an unknown key name.
  bool sendKey(std::string_view chord);
  // What `xdotool type` sends: per ASCII character its key (with Shift as needed) and text; other
  // characters as committed text alone, as an input method sends them.
  void sendText(std::string_view utf8);
  // Draws frames until every sent event has reached one, then the frames after input.
  void flushInput();

  // Called with a description of each problem the frame checks find (visible text with a formatting
  // error marker); the tests' support reports it as a test failure. Process-wide.
  static void setProblemReporter(std::function<void(const std::string&)> report);

  const probe::Frame& lastFrame() const;
  ImGuiContext* context() const { return ctx_; }
  std::chrono::steady_clock::time_point now() const { return now_; }

 private:
  void drawFrame();
  void routeInput();
  void checkFrame();
  bool setKey(std::string_view chord, bool down);

  Options options_;
  ImGuiContext* ctx_ = nullptr;
  std::function<void()> view_;
  std::chrono::steady_clock::time_point now_;
};

}  // namespace ui

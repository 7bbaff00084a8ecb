// The order of input. SDL events wait here and go into frames in batches, so that what ImGui sees
// once per frame, and which widget has the keyboard when a key arrives, follow the order the user
// typed in, at any speed: a batch ends before the release of a key pressed in it, before a key
// pressed again after its release in it, and after a key that may move the keyboard focus (a chord,
// Escape, Enter, Tab, a function key); the frame after such a key, and after a frame in which a
// widget asked for the focus (holdInput), gets no input, so every later key reaches the widget that
// now has the focus. Text that a chord with Ctrl or Alt produces (X11 sends "=" for Ctrl+=) is
// dropped here, for every reader. UI thread only; the host and the test host feed their frames from
// inputQueue().
#pragma once
#include <SDL_events.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace ui {

// Whether the text of a key press with these SDL modifiers is typed: not with Ctrl or Alt, except
// AltGr (the mode key or right Alt of Linux layouts; Ctrl+Alt, as Windows reports AltGr).
bool chordTypesText(uint16_t mod);

// Whether a key press may move the keyboard focus: a non-modifier key with Ctrl, Alt or Super, or
// Escape, Enter, Tab or a function key.
bool movesFocus(const SDL_KeyboardEvent& key);

class InputQueue {
 public:
  // A widget that asked for the focus holds input this long at most, so a request that never
  // succeeds cannot stall the keyboard.
  static constexpr int kMaxHeldFrames = 8;

  void push(const SDL_Event& event);
  bool empty() const { return pending_.empty(); }
  size_t size() const { return pending_.size(); }

  // The events of the next frame, oldest first (none while the focus settles). Called once for each
  // frame that routes input.
  std::vector<SDL_Event> nextFrame();
  // During a frame: the focus is moving, the next frame gets no input.
  void hold() { holdAsked_ = true; }
  // After each frame is drawn.
  void endFrame();
  // Forgets everything (a new host).
  void reset();

 private:
  std::deque<SDL_Event> pending_;
  bool holdAsked_ = false;       // asked during the frame being drawn
  bool endedAtFocusKey_ = false;  // the frame being drawn got a focus-moving key last
  bool holdNext_ = false;        // the next frame gets no input
  int heldInARow_ = 0;
  // The modifiers of the key press that text events right after it belong to.
  bool textFollowsKey_ = false;
  uint16_t keyMod_ = 0;
};

// The queue the running host (or test host) feeds its frames from.
InputQueue& inputQueue();
// During a frame: a widget asked for the keyboard focus, which ImGui gives it in a later frame; the
// input that follows waits until then.
void holdInput();

}  // namespace ui

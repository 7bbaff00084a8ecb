// Value animations keyed by id: a widget asks for the value it wants (a hover colour, a press
// scale) and gets the value of this frame, moving toward the target over a fixed time with an
// ease-out curve. While anything moves the loop is asked for another frame, so idle stays idle.
// State lives here per ImGui context (not in ImGui storage) and is dropped when a key goes unused.
// UI thread only; the clock is the loop's (the test host's fixed clock in tests). Called by widgets.
#pragma once
#include <chrono>
#include <cstdint>

#include "ui/style.h"

namespace ui {

using AnimKey = uint32_t;  // an ImGui id, e.g. ImGui::GetID("##bg")

// Ease-out cubic from `from` to `to`; elapsed and duration in seconds. Pure.
float tween(float from, float to, double elapsed, double duration);
Color tweenColor(Color from, Color to, double elapsed, double duration);

// The value of this frame for `key`. The first call for a key starts at the target. A new target
// starts a new run from the value shown now, so reversing mid-way never jumps.
float animate(AnimKey key, float target, std::chrono::milliseconds duration);
// Colours fade through alpha: a transparent end takes the other end's colour so a fade never
// passes through grey.
Color animateColor(AnimKey key, Color target, std::chrono::milliseconds duration);

// True while any animation of the current context is still moving (the host may keep drawing).
bool animating();

}  // namespace ui

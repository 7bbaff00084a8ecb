/*
 * Keeps a table of animation entries per ImGui context, keyed by widget id, and eases each entry
 * toward its latest target on the loop's clock. animate and animateColor get the context's Store
 * through store(), which resets it when the frame count goes backwards, and sweep out stale
 * entries. When the target changes they restart the run from the value shown now, and while a run
 * lasts they record its end through stillMoving, which also asks for another frame. animating
 * compares the clock with that recorded end, and tween and tweenColor are the pure ease-out curve
 * every entry uses.
 */
#include "ui/anim.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ui/loop.h"
#include "ui/loop_control.h"

namespace ui {
namespace {

// One struct serves both kinds: animate uses only the f* fields and animateColor only the Color
// ones. start and duration describe the current run, and lastUsed drives sweep.
struct Entry {
  Color from, to, shown;
  double start = 0, duration = 0;
  double lastUsed = 0;
  bool isColor = false;
  float fFrom = 0, fTo = 0, fShown = 0;
};

// frame is the last ImGui frame count seen; movingUntil is the latest end time of any run, in
// seconds on the loop's clock.
struct Store {
  int frame = -1;
  std::unordered_map<uint64_t, Entry> entries;
  double lastSweep = 0;
  double movingUntil = 0;
};

std::unordered_map<ImGuiContext*, Store>& stores() {
  static std::unordered_map<ImGuiContext*, Store> s;
  return s;
}

Store& store() {
  Store& s = stores()[ImGui::GetCurrentContext()];
  // A new context at the address of a destroyed one starts its frames again: its widgets are new.
  int f = ImGui::GetFrameCount();
  if (f < s.frame) s = Store{};
  s.frame = f;
  return s;
}

// Entries unused for a few seconds belong to widgets that are gone.
void sweep(Store& s, double now) {
  // Sweeps at most once every 2 seconds. For example, a sweep at now = 10 drops every entry last
  // used before 5.
  if (now - s.lastSweep < 2.0) return;
  s.lastSweep = now;
  for (auto it = s.entries.begin(); it != s.entries.end();) {
    if (now - it->second.lastUsed > 5.0) it = s.entries.erase(it);
    else ++it;
  }
}

double ease(double elapsed, double duration) {
  // A zero or negative duration, or a finished run, snaps to the target. At t = 0.5, u = 0.5, so
  // the result is 1 - 0.125 = 0.875.
  if (duration <= 0 || elapsed >= duration) return 1;
  if (elapsed <= 0) return 0;
  double t = elapsed / duration, u = 1 - t;
  return 1 - u * u * u;
}

// Seconds on the loop's clock (the test host's fixed clock in tests), so animations follow time
// rather than the number of frames drawn.
double nowSeconds() { return std::chrono::duration<double>(loop::now().time_since_epoch()).count(); }

// k stays in 0..1, so the result stays within a and b; mix(0, 255, 0.875) = 223.125, which rounds
// to 223.
uint8_t mix(uint8_t a, uint8_t b, double k) { return uint8_t(std::lround(a + (double(b) - a) * k)); }

void stillMoving(Store& s, double until) {
  // max keeps a shorter run from cutting short the frames a longer one still needs.
  s.movingUntil = std::max(s.movingUntil, until);
  requestFrame();
}

}  // namespace

float tween(float from, float to, double elapsed, double duration) {
  return float(from + (double(to) - from) * ease(elapsed, duration));
}

Color tweenColor(Color from, Color to, double elapsed, double duration) {
  // From transparent black to opaque red, `from` becomes red with alpha 0, so only alpha changes
  // during the fade.
  if (from.a == 0) from = Color{to.r, to.g, to.b, 0};
  if (to.a == 0) to = Color{from.r, from.g, from.b, 0};
  double k = ease(elapsed, duration);
  return Color{mix(from.r, to.r, k), mix(from.g, to.g, k), mix(from.b, to.b, k), mix(from.a, to.a, k)};
}

float animate(AnimKey key, float target, std::chrono::milliseconds duration) {
  Store& s = store();
  double now = nowSeconds(), dur = double(duration.count()) / 1000.0;
  sweep(s, now);
  // A fresh entry starts at its target with no run, so a widget seen for the first time does not
  // animate in.
  auto [it, fresh] = s.entries.try_emplace(uint64_t(key));
  Entry& e = it->second;
  e.lastUsed = now;
  if (fresh) {
    e.fFrom = e.fTo = e.fShown = target;
    return target;
  }
  // This is an exact float compare: asking again for the same target lets the current run go on
  // instead of restarting it.
  if (e.fTo != target) {
    e.fFrom = e.fShown;
    e.fTo = target;
    e.start = now;
    e.duration = dur;
  }
  e.fShown = tween(e.fFrom, e.fTo, now - e.start, e.duration);
  // Once the run is over no frame is requested, so a settled widget costs no redraws.
  if (now - e.start < e.duration) stillMoving(s, e.start + e.duration);
  return e.fShown;
}

Color animateColor(AnimKey key, Color target, std::chrono::milliseconds duration) {
  Store& s = store();
  double now = nowSeconds(), dur = double(duration.count()) / 1000.0;
  sweep(s, now);
  // Colour entries live beside float entries of the same key.
  auto [it, fresh] = s.entries.try_emplace(uint64_t(key) | (uint64_t(1) << 32));
  Entry& e = it->second;
  e.lastUsed = now;
  e.isColor = true;
  if (fresh) {
    e.from = e.to = e.shown = target;
    return target;
  }
  if (!(e.to == target)) {
    e.from = e.shown;
    e.to = target;
    e.start = now;
    e.duration = dur;
  }
  e.shown = tweenColor(e.from, e.to, now - e.start, e.duration);
  if (now - e.start < e.duration) stillMoving(s, e.start + e.duration);
  return e.shown;
}

// This goes through store(), so a reset context reports nothing moving.
bool animating() { return nowSeconds() < store().movingUntil; }

}  // namespace ui

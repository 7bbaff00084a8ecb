// The probe's two frame buffers: the one being recorded and the last finished one.
#include "ui/probe.h"

namespace ui::probe {
namespace {

// Recording flag plus two buffers: current collects items while widgets draw, and last holds the
// most recently ended frame, which every lookup below reads.
struct State {
  bool recording = false;
  Frame current;
  Frame last;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

bool recording() { return state().recording; }

// Switching either way empties both buffers, so lookups find nothing until the next endFrame.
void setRecording(bool on) {
  State& s = state();
  s.recording = on;
  s.current.clear();
  s.last.clear();
}

void record(Item item) {
  State& s = state();
  if (s.recording) s.current.push_back(std::move(item));
}

// The flag is checked before any string is built, so a disabled probe costs no copies; the Item
// overload then checks it again.
void record(std::string_view id, std::string_view role, std::string_view text, Rect rect, uint32_t fg, uint32_t bg) {
  if (!recording()) return;
  Item item;
  item.id = id;
  item.role = role;
  item.text = text;
  item.rect = rect;
  item.fg = fg;
  item.bg = bg;
  record(std::move(item));
}

void beginFrame() { state().current.clear(); }

// Swap rather than copy: the finished items become last, and the old last, now in current, is
// cleared for the next frame while keeping its capacity.
void endFrame() {
  State& s = state();
  s.last.swap(s.current);
  s.current.clear();
}

const Frame& lastFrame() { return state().last; }

// Linear scans in drawing order, so when two items match, the one drawn first wins; returned
// pointers are invalidated by the next endFrame or setRecording.
const Item* findText(std::string_view text) {
  for (const Item& it : state().last)
    if (it.text == text) return &it;
  return nullptr;
}

const Item* findId(std::string_view id) {
  for (const Item& it : state().last)
    if (it.id == id) return &it;
  return nullptr;
}

const Item* findRole(std::string_view role, std::string_view text) {
  for (const Item& it : state().last)
    if (it.role == role && it.text == text) return &it;
  return nullptr;
}

std::vector<const Item*> findAll(std::string_view role) {
  std::vector<const Item*> out;
  for (const Item& it : state().last)
    if (it.role == role) out.push_back(&it);
  return out;
}

}  // namespace ui::probe

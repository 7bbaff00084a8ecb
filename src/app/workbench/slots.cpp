// Workbench slot registry (see slots.h).
#include "app/workbench/slots.h"

#include <algorithm>

namespace app {

Slot viewSlot(std::string id, int order, SlotView view, StatusSide side) {
  Slot s;
  s.id = std::move(id);
  s.order = order;
  s.view = std::move(view);
  s.side = side;
  return s;
}

// Replacing in place keeps the entry's position, so among equal orders the slot stays where it was
// first registered.
bool Slots::add(SlotKind kind, Slot slot) {
  if (slot.id.empty()) return false;
  for (Entry& e : entries_) {
    if (e.kind == kind && e.slot.id == slot.id) {
      e.slot = std::move(slot);
      return true;
    }
  }
  entries_.push_back({kind, std::move(slot)});
  return true;
}

std::vector<const Slot*> Slots::of(SlotKind kind) const {
  std::vector<const Slot*> out;
  for (const Entry& e : entries_)
    if (e.kind == kind) out.push_back(&e.slot);
  // stable_sort keeps registration order among equal orders; the pointers refer into entries_ and
  // can dangle after a later add grows the vector.
  std::stable_sort(out.begin(), out.end(), [](const Slot* a, const Slot* b) { return a->order < b->order; });
  return out;
}

const Slot* Slots::find(SlotKind kind, std::string_view id) const {
  for (const Entry& e : entries_)
    if (e.kind == kind && e.slot.id == id) return &e.slot;
  return nullptr;
}

// Slots without a view, or whose view returns nullopt this frame, add nothing.
std::vector<ui::Node> slotViews(const Slots& slots, SlotKind kind) {
  std::vector<ui::Node> out;
  for (const Slot* s : slots.of(kind)) {
    if (!s->view) continue;
    if (std::optional<ui::Node> n = s->view()) out.push_back(std::move(*n));
  }
  return out;
}

}  // namespace app

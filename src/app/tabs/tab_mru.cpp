// The tabs' most-recently-used order (see tab_mru.h).
#include "app/tabs/tab_mru.h"

#include <algorithm>

namespace app::tabs {

void TabMru::touch(uint64_t id) {
  // Ignored while cycling so stepping does not reorder; endCycle touches the chosen tab after the
  // cycle ends.
  if (cycle_) return;
  order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
  order_.insert(order_.begin(), id);
}

void TabMru::drop(uint64_t id) {
  order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
  if (!cycle_) return;
  auto& ids = cycle_->ids;
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return;
  const size_t at = static_cast<size_t>(it - ids.begin());
  ids.erase(it);
  // The step after a closed current tab goes to the one that followed it.
  if (at <= cycle_->pos && cycle_->pos > 0) --cycle_->pos;
  // The modulo keeps pos in range when the last id went.
  if (ids.empty())
    cycle_.reset();
  else
    cycle_->pos %= ids.size();
}

std::optional<uint64_t> TabMru::step(CycleDirection dir, const std::vector<uint64_t>& open) {
  if (!cycle_) {
    // The snapshot lists open ids in order_ first, then unknown open ids; pos 0 is the front.
    Cycle c;
    for (uint64_t id : order_)
      if (std::find(open.begin(), open.end(), id) != open.end()) c.ids.push_back(id);
    for (uint64_t id : open)
      if (std::find(c.ids.begin(), c.ids.end(), id) == c.ids.end()) c.ids.push_back(id);
    if (c.ids.size() < 2) return std::nullopt;
    cycle_ = std::move(c);
  }
  const size_t n = cycle_->ids.size();
  if (n < 2) return std::nullopt;
  // With n = 3 and pos 0, Older gives 1 and Newer gives 2, wrapping to the oldest.
  cycle_->pos = dir == CycleDirection::Older ? (cycle_->pos + 1) % n : (cycle_->pos + n - 1) % n;
  return cycle_->ids[cycle_->pos];
}

void TabMru::endCycle() {
  if (!cycle_) return;
  const uint64_t chosen = cycle_->ids[cycle_->pos];
  // Reset comes first because touch does nothing while a cycle exists.
  cycle_.reset();
  touch(chosen);
}

}  // namespace app::tabs

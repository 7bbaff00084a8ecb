// The most-recently-used order of the open tabs, by document id, and the Ctrl+Tab cycle through it.
// A cycle walks a copy of the order taken at its first step, so holding Ctrl and pressing Tab again
// goes one further back instead of bouncing between two tabs; the order itself learns the chosen tab
// when the cycle ends (Ctrl released). Plain data; UI thread. Owned by the tabs capability.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace app::tabs {

enum class CycleDirection { Older, Newer };

class TabMru {
 public:
  // The document became the active one: it moves to the front (not while a cycle runs).
  void touch(uint64_t id);
  // The document was closed: it leaves the order and any cycle in progress.
  void drop(uint64_t id);
  // One step of the cycle from the front of the order; the document to activate, or nullopt when
  // there are fewer than two tabs. `open` lists the open documents (ids the order does not know yet
  // are taken as the oldest, in the given order).
  std::optional<uint64_t> step(CycleDirection dir, const std::vector<uint64_t>& open);
  // Ctrl was released: the tab the cycle reached becomes the most recent.
  void endCycle();
  bool cycling() const { return cycle_.has_value(); }
  const std::vector<uint64_t>& order() const { return order_; }

 private:
  struct Cycle {
    std::vector<uint64_t> ids;
    size_t pos = 0;
  };
  std::vector<uint64_t> order_;  // most recent first
  std::optional<Cycle> cycle_;
};

}  // namespace app::tabs

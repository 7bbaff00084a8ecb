// Workbench slots: the panel pages, sidebar views, status-bar items and dialogs that capabilities add,
// each under a stable string id with its order, title key, icon, view and optional badge. The
// workbench draws what is registered; stored orders and the active page are ids. UI thread.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layout.h"

namespace app {

// EditorArea: what the editor area shows, the first slot in order whose view draws something (local
// history, diff, the document, the empty view). Welcome: items under the welcome view's button.
enum class SlotKind { PanelPage, SidebarView, StatusItem, Dialog, EditorArea, Welcome };

// Where a status-bar item sits: left after the earlier items, or right of the flexible gap.
enum class StatusSide { Left, Right };

struct Slot {
  std::string id;  // stable: "panel.problems", "status.position"
  int order = 0;   // ascending; equal orders keep registration order
  std::string titleKey;
  std::string icon;
  // Draws the slot; nullopt draws nothing this frame (a status item with nothing to say).
  std::function<std::optional<ui::Node>()> view;
  std::function<int()> badge;  // unset: none; a count beside the title or icon
  StatusSide side = StatusSide::Left;
};

class Slots {
 public:
  // Adds a slot; a slot with an id already present replaces it in place. False for an empty id.
  bool add(SlotKind kind, Slot slot);
  // The slots of a kind, in order.
  std::vector<const Slot*> of(SlotKind kind) const;
  const Slot* find(SlotKind kind, std::string_view id) const;

 private:
  struct Entry {
    SlotKind kind;
    Slot slot;
  };
  std::vector<Entry> entries_;
};

}  // namespace app

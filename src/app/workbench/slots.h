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
// history, diff, the document, the empty view). MainTop: rows above the editor area (the tab strip).
// EditorTop / EditorSide: rows above the document's editor (the breadcrumb) and columns to its right
// (the minimap). Welcome: items under the welcome view's button.
enum class SlotKind { PanelPage, SidebarView, StatusItem, Dialog, EditorArea, MainTop, EditorTop, EditorSide, Welcome };

// Where a status-bar item sits: left after the earlier items, or right of the flexible gap.
enum class StatusSide { Left, Right };

struct Slot {
  std::string id;  // stable: "panel.problems", "status.position"
  int order = 0;   // ascending; equal orders keep registration order
  std::string titleKey;
  std::string icon;
  // Draws the slot; nullopt draws nothing this frame (a status item with nothing to say).
  std::function<std::optional<ui::Node>()> view;
  std::function<int()> badge;   // unset: none; a count beside the title or icon
  std::function<bool()> shown;  // unset: always; a panel page shown only while it has something
  std::function<bool()> busy;   // unset: never; a panel page's work runs (a dot on its button)
  // A panel page's buttons in the panel's title bar while it is shown (Check on Problems).
  std::function<std::vector<ui::Node>()> headerActions;
  StatusSide side = StatusSide::Left;
};

using SlotView = std::function<std::optional<ui::Node>()>;

// A slot with an id, an order and a view (title, icon, badge and the rest left empty).
Slot viewSlot(std::string id, int order, SlotView view, StatusSide side = StatusSide::Left);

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

// The views of every slot of a kind that draws something this frame, in order.
std::vector<ui::Node> slotViews(const Slots& slots, SlotKind kind);

}  // namespace app

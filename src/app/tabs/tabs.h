// The tab strip above the editor area: one tab per open document with its label, modified mark and
// close button, a sideways-scrolling strip that keeps the active tab in view, the overflow list of
// every tab, and Ctrl+Tab / Ctrl+Shift+Tab through the tabs in most-recently-used order. Installed
// once by capabilities.cpp; its state lives in what it registers. UI thread.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tabs/tab_mru.h"
#include "ui/host_types.h"
#include "ui/layout.h"

namespace app {

struct App;
struct Services;

namespace tabs {

// What the tab strip keeps between frames. Documents are named by id.
struct TabsState {
  TabMru mru;
  uint64_t seenActive = 0;     // the active document last seen, for the recently-used order
  std::string lastActivePath;  // the active path of the previous frame: a change scrolls it into view
  float scrollX = 0;           // the strip's sideways scroll
  float overflowX = 0;         // how far the tabs reached past the strip last frame (0: they fit)
  uint64_t hovered = 0;        // the tab under the pointer last frame
  bool overflowOpen = false;   // the list of every tab is shown
  int overflowFrame = -1;      // the frame that last drew the list
  ui::Rect overflowAnchor{};
  bool tabMenuOpen = false;  // the tab's context menu is shown
  ui::Rect tabMenuAnchor{};
  std::vector<uint64_t> closing;                // close buttons pressed this frame, closed after it
  std::vector<std::string> labelPaths, labels;  // the labels of the tabs, made again when the paths change
};

// The labels of the open documents in tab order (tab_labels.h), kept until the documents change.
const std::vector<std::string>& tabLabelsOf(App& a, TabsState& st);

// The menu a right-click on a tab opens (after making that tab active), when it has entries.
inline constexpr const char* kTabContextMenu = "tab.context";

// The bar with the strip and the overflow button; nullopt while no document is open.
std::optional<ui::Node> tabBar(App& a, const std::shared_ptr<TabsState>& st);

// Makes the document active and gives its editor the focus.
void activateTab(App& a, uint64_t id);
// One step of Ctrl+Tab (Older) or Ctrl+Shift+Tab (Newer).
void cycleTabs(App& a, TabsState& st, CycleDirection dir);

void install(Services& s);

}  // namespace tabs
}  // namespace app

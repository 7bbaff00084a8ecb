// The tab menu's commands: close the tab, those to its left or right, the others, all, and the saved
// ones, each titled with its count ("Close to the Right (2)") and hidden where the count makes no
// sense. They act on the active tab (a right-click activates the tab before the menu opens). UI thread.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct App;
struct Services;

namespace menus {

// The tab's place among the open documents: its index, their number, how many are saved.
struct TabCounts {
  int index = 0;
  int total = 0;
  int saved = 0;
};
std::optional<TabCounts> tabCountsOf(App& a, const std::string& path);

// The paths of the open documents from `from` to `to` (inclusive), clamped to the open ones.
std::vector<std::string> pathsBetween(App& a, int from, int to);

void installTabMenu(Services& s);

}  // namespace menus
}  // namespace app

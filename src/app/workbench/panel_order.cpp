// Panel page order and the session file's page numbers (see panel_order.h).
#include "app/workbench/panel_order.h"

#include <algorithm>
#include <array>

namespace app {
namespace {

// Indexed by the stored number.
constexpr std::array<const char*, 7> kPageByNumber = {"panel.run",      "panel.problems",    "panel.debug",
                                                      "panel.terminal", "panel.breakpoints", "panel.test",
                                                      "panel.coverage"};

}  // namespace

// Built once on first call and returned by reference; unlike the stored numbering, terminal comes
// last here.
const std::vector<std::string>& defaultPanelOrder() {
  static const std::vector<std::string> order = {"panel.run",  "panel.problems", "panel.debug",   "panel.breakpoints",
                                                 "panel.test", "panel.coverage", "panel.terminal"};
  return order;
}

// Example: {"panel.test", "x", "panel.test"} keeps test once, drops "x", then appends run,
// problems, debug, breakpoints, coverage and terminal; the result always holds all seven pages.
std::vector<std::string> normalizePanelIds(const std::vector<std::string>& order) {
  const std::vector<std::string>& all = defaultPanelOrder();
  std::vector<std::string> out;
  for (const std::string& id : order) {
    if (std::find(all.begin(), all.end(), id) == all.end()) continue;
    if (std::find(out.begin(), out.end(), id) != out.end()) continue;
    out.push_back(id);
  }
  for (const std::string& id : all)
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  return out;
}

std::optional<std::string> panelIdOfNumber(int number) {
  // Numbers outside 0–6 give nullopt rather than indexing past the table.
  if (number < 0 || number >= static_cast<int>(kPageByNumber.size())) return std::nullopt;
  return kPageByNumber[static_cast<size_t>(number)];
}

std::optional<int> panelNumberOfId(const std::string& id) {
  for (size_t i = 0; i < kPageByNumber.size(); ++i)
    if (id == kPageByNumber[i]) return static_cast<int>(i);
  return std::nullopt;
}

// Out-of-range numbers are dropped here; repeats are dropped by normalizePanelIds, which also
// appends missing pages.
std::vector<std::string> panelOrderFromNumbers(const std::vector<int>& numbers) {
  std::vector<std::string> ids;
  for (int n : numbers)
    if (auto id = panelIdOfNumber(n)) ids.push_back(*id);
  return normalizePanelIds(ids);
}

std::vector<int> panelOrderToNumbers(const std::vector<std::string>& ids) {
  std::vector<int> out;
  for (const std::string& id : ids)
    if (auto n = panelNumberOfId(id)) out.push_back(*n);
  return out;
}

// Example: {3, 3, 9} becomes terminal first, then the rest in default order: 3, 0, 1, 2, 4, 5, 6.
std::vector<int> normalizePanelOrder(const std::vector<int>& order) {
  return panelOrderToNumbers(panelOrderFromNumbers(order));
}

}  // namespace app

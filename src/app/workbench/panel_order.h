// The bottom panel's page order. Pages are ids ("panel.run" …); the session file stores numbers 0–6,
// which are converted here, where that file is read and written, and nowhere else. Pure functions.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The pages in their default order: run, problems, debug, breakpoints, test, coverage, terminal.
const std::vector<std::string>& defaultPanelOrder();
// Each known page kept the first time it occurs, unknown and repeated ids dropped, missing pages
// appended in default order.
std::vector<std::string> normalizePanelIds(const std::vector<std::string>& order);

// The session file's page numbers: 0 run, 1 problems, 2 debug, 3 terminal, 4 breakpoints, 5 test,
// 6 coverage.
std::optional<std::string> panelIdOfNumber(int number);
std::optional<int> panelNumberOfId(const std::string& id);
// A stored number list as ids, normalised (out-of-range and repeated numbers dropped).
std::vector<std::string> panelOrderFromNumbers(const std::vector<int>& numbers);
std::vector<int> panelOrderToNumbers(const std::vector<std::string>& ids);

// The same normalisation on the stored numbers: the default order is 0, 1, 2, 4, 5, 6, 3.
std::vector<int> normalizePanelOrder(const std::vector<int>& order);

}  // namespace app

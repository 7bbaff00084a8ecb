// The Problems page of the bottom panel: a header with the counts of server and workspace rows,
// the rows coloured by severity (a click opens the file at the row), a context menu that copies
// them, and the Check button in the panel's title bar for Go workspaces. UI thread; installed by
// problems::install.
#pragma once
#include <memory>

namespace app {

struct App;
struct Services;
struct Problem;
class Problems;

namespace problems {

void installPage(Services& s, const std::shared_ptr<Problems>& store);
// Opens the row's file at its line and column (a server row's column counts UTF-16 units).
void jumpTo(App& a, const Problem& p);

}  // namespace problems
}  // namespace app

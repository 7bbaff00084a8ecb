// Soft wrap: long lines wrap at the editor's width. The setting `softWrap` is the state; this
// capability gives it a command (view.toggleSoftWrap, Alt+Z, in the View menu and the editor's
// context menu) and a status item that shows while wrapping is on and turns it off when clicked.
#pragma once
#include <optional>
#include <string>

namespace app {

struct Services;
struct settings;

namespace softwrap {

// The status item's text, or nullopt while lines are not wrapped.
std::optional<std::string> statusLabel(const settings& s);

void install(Services& s);

}  // namespace softwrap
}  // namespace app

// The breadcrumb bar above the document's editor: the folder, the directories down to the file as
// buttons that reveal them in the project tree, and the file's name. Installed once by
// capabilities.cpp as a row above the editor. UI thread.
#pragma once
#include <optional>
#include <string>

#include "ui/layout.h"

namespace app {

struct App;
struct Services;

namespace breadcrumb {

// Reveals `dir` in the project tree (crumbs.h), shows the sidebar and asks for a frame.
void revealInTree(App& a, const std::string& dir);

// The bar for the active document; nullopt without one.
std::optional<ui::Node> breadcrumbBar(App& a);

void install(Services& s);

}  // namespace breadcrumb
}  // namespace app

// The product's capabilities, in the order they are installed: the table of contents of src/app.
// Each folder holds one capability (model, view, install); see README.md beside this file.
#include "app/capabilities.h"

#include "app/breadcrumb/breadcrumb.h"
#include "app/colouring/colouring.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/file_ops/file_ops.h"
#include "app/index/index.h"
#include "app/instance/second_instance.h"
#include "app/lang_servers/lang_servers.h"
#include "app/menus/menus.h"
#include "app/minimap/minimap.h"
#include "app/palette/palette.h"
#include "app/position/position.h"
#include "app/output/output.h"
#include "app/problems/problems.h"
#include "app/run/run.h"
#include "app/run_config/run_config.h"
#include "app/session/open_recent.h"
#include "app/session/session.h"
#include "app/softwrap/softwrap.h"
#include "app/tabs/tabs.h"
#include "app/tree/tree.h"
#include "app/workbench/install.h"

namespace app {

void installCapabilities(Services& s) {
  installWorkbench(s);    // the window's frame: rail, sidebar, panel pages, status toggle
  menus::install(s);      // the menu tree, edit commands for the focused widget, tab closing
  installDocs(s);         // documents: open, save, close, find; the editor area; unsaved guards
  auto layers = colouring::install(s);  // syntax colouring of each document's editor
  position::install(s);   // the caret position in the status bar
  softwrap::install(s);   // wrapping long lines
  auto problemStore = problems::install(s);  // problem counts by document, the Problems page, go vet
  auto servers = lang_servers::install(s, problemStore, layers);  // servers: lifecycle, sync, diagnostics, completion
  tabs::install(s);        // the tab strip, its overflow list and Ctrl+Tab in recently-used order
  breadcrumb::install(s);  // the path above the editor; revealing its folders in the tree
  minimap::install(s);     // the minimap beside the editor
  tree::install(s);        // the project tree in the sidebar: listings, selection, reveal, expand all
  file_ops::install(s);    // new, rename and move, delete of the tree's entries
  auto output = output::install(s);      // the Run page's lines, their locations and jumps
  auto configs = run_config::install(s);  // run configurations and their dialog
  (void)run::install(s, output, configs);  // Build, Run, Test, Stop; tasks and the Run page's toolbar
  (void)session::install(s);  // each workspace's tabs, cursors and layout; the recent list
  instance::install(s);        // command lines handed over by later starts of the program
  auto files = index::install(s);     // the workspace's file list for quick open, search and tests
  auto pal = palette::install(s, files);  // quick open, workspace symbols and the palette's list modes
  session::installOpenRecent(s, pal);     // recent projects in the palette
  // Symbol mode asks every running server.
  pal->symbolSources = [servers] {
    std::vector<palette::SymbolSource> out;
    for (const auto& c : servers->lspAll())
      out.push_back({"lsp", [c](const lsp::Context& ctx, const std::string& q) { return c->WorkspaceSymbols(ctx, q); }});
    return out;
  };
}

}  // namespace app

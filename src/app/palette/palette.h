// The search palette's controller: one PaletteState per window with the steps that change it:
// opening quick open and symbol mode, opening the list modes with a finished list (recent projects,
// references, code actions), refreshing after the query changed, moving the selection, activating a
// row and opening a file at a line. Symbol queries run on workers against the symbol sources the
// language servers register and come back by generation. UI thread, except where a function says
// otherwise. Created by install (palette_install.cpp); the view (palette_view.h) and the other
// capabilities that fill a mode reach it through the pointer install returns.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/index/workspace_index.h"
#include "app/palette/palette_model.h"
#include "lsp/context.h"
#include "lsp/failure.h"
#include "lsp/records.h"

namespace app {
struct App;
}

namespace app::palette {

// One running language server as the symbol mode sees it: its name (for the log) and its
// workspace-symbol request. Called on a worker.
struct SymbolSource {
  std::string name;
  std::function<lsp::Result<std::vector<lsp::SymbolInformation>>(const lsp::Context&, const std::string& query)> query;
};

// How long a symbol query waits after the last key, and how long each server may take.
inline constexpr std::chrono::milliseconds kSymbolDelay{180};
inline constexpr std::chrono::milliseconds kSymbolTimeout{6000};

class Palette : public std::enable_shared_from_this<Palette> {
 public:
  Palette(App& app, std::shared_ptr<index::WorkspaceIndex> index) : app_(app), index_(std::move(index)) {}

  PaletteState pal;
  // The running language servers' symbol sources (set by the language servers); unset: none.
  std::function<std::vector<SymbolSource>()> symbolSources;
  // Applies the code action with this index (set by the code actions); unset: nothing.
  std::function<void(int)> applyAction;
  // Switches to the workspace folder (set by the recent projects); unset: App::OpenProject.
  std::function<void(const std::string&)> switchWorkspace;

  const index::WorkspaceIndex& workspaceIndex() const { return *index_; }

  // Quick open: only with a workspace; rebuilds an index that is not ready or empty (unless its
  // build runs); the first 60 files.
  void OpenQuick();
  // Symbol mode, waiting, with every symbol (empty query) asked for on a worker.
  void OpenSymbols();
  // A list mode with its finished rows (both the full and the shown list).
  void OpenList(ListMode mode, std::vector<PaletteItem> rows);
  // Recomputes the items when the query differs from the one they were computed for.
  void refreshPalette();
  void moveSel(int delta);
  void activatePalette();
  // Opens the file (on the UI thread, posted) and puts the caret at the start of the 1-based line
  // (0: none); a failure alerts "打开失败" with the error. Any thread.
  void openAtLine(const std::string& path, int line);
  // The index finished: an open quick-open list is computed again.
  void indexReady();
  // Closes the box (Escape, a click outside).
  void close();
  // Which opening of the box this is (the query field is a new one each time), and whether the
  // field should ask for the keyboard this frame (once after opening).
  int session() const { return session_; }
  bool takeFocus() { return std::exchange(focusPending_, false); }
  // Whether the rows should scroll the selection into view (once after it moved).
  bool takeScroll() { return std::exchange(scrollPending_, false); }

 private:
  void scheduleSymbols(const std::string& query);
  void startSymbolSearch(const std::string& query, int gen);

  void opened() {
    ++session_;
    focusPending_ = true;
    scrollPending_ = true;
  }

  App& app_;
  int session_ = 0;
  bool focusPending_ = false;
  bool scrollPending_ = false;
  std::shared_ptr<index::WorkspaceIndex> index_;
};

// Asks every source for the query, each with its own deadline. A source that fails is logged and
// left out; the others' symbols are kept, in source order. Worker thread.
std::vector<lsp::SymbolInformation> searchSymbols(const std::vector<SymbolSource>& sources, const std::string& query,
                                                  std::chrono::milliseconds timeout = kSymbolTimeout);

}  // namespace app::palette

namespace app {
struct Services;
}

namespace app::palette {

// Registers the commands "palette.quickOpen" (Ctrl+P; inside the open box it moves the selection
// up) and "palette.symbols" (Ctrl+T), the box as a Dialog slot, and the refresh of an open quick-open
// list when the index is ready. Returns the controller the list modes open through.
std::shared_ptr<Palette> install(Services& s, std::shared_ptr<index::WorkspaceIndex> index);

}  // namespace app::palette

// The palette's controller (see palette.h).
#include "app/palette/palette.h"

#include "app/app.h"
#include "app/docs/docs.h"
#include "i18n/catalog.h"
#include "ui/loop.h"
#include "util/log.h"
#include "util/strings.h"

namespace app::palette {

// Without a workspace root quick open does nothing, and the box is left as it was.
void Palette::OpenQuick() {
  if (app_.root.empty()) return;
  // The record is replaced whole, which clears every mode flag, so quickOpenMode sees quick open.
  pal = PaletteState{};
  pal.open = true;
  // opened gives the query field a new session id, asks it to take the keyboard and asks the list
  // to scroll.
  opened();
  const index::Snapshot snap = index_->snapshot();
  // A rebuild happens when the index is not ready, its list is empty, or its snapshot belongs to
  // another root.
  if (!snap.ready || snap.files->empty() || snap.root != app_.root) {
    // A build of this root still running is left alone; its end refreshes the list (indexReady).
    if (!snap.ready && snap.root == app_.root) {
      index_->build(app_.root);
    } else {
      // An empty list or another root's snapshot is reset to this root before building, so old
      // files are not kept.
      index_->reset(app_.root);
      index_->build(app_.root);
    }
  }
  // A second snapshot is taken because build may have changed the index; whatever it holds now is
  // listed, and indexReady ranks it again when a build finishes.
  const index::Snapshot now = index_->snapshot();
  pal.items = quickResults(app_.root, *now.files, "", kQuickLimit);
  ui::requestFrame();
}

void Palette::OpenSymbols() {
  // The next generation is read before the reset, which would put gen back to 0; because it keeps
  // rising, answers to an earlier symbol request no longer match pal.gen and are dropped.
  const int gen = pal.gen + 1;
  pal = PaletteState{};
  pal.open = true;
  opened();
  pal.symbol = true;
  pal.waiting = true;
  pal.gen = gen;
  // The empty query asks every source for all its symbols.
  startSymbolSearch("", gen);
  ui::requestFrame();
}

void Palette::OpenList(ListMode mode, std::vector<PaletteItem> rows) {
  pal = PaletteState{};
  pal.open = true;
  opened();
  pal.action = mode == ListMode::Actions;
  pal.recent = mode == ListMode::Recent;
  pal.refs = mode == ListMode::References;
  // refsAll keeps the full list for refreshPalette's filters, so it is copied before the rows move
  // into items.
  pal.refsAll = rows;
  pal.items = std::move(rows);
  ui::requestFrame();
}

void Palette::refreshPalette() {
  // paletteView calls this every frame; comparing with lastQ means work, and at most one symbol
  // request, happens only when the query changed.
  if (pal.query == pal.lastQ) return;
  pal.lastQ = pal.query;
  // A new query puts the selection back on the first row and asks the list to scroll to it.
  pal.sel = 0;
  scrollPending_ = true;
  pal.replacing = false;
  pal.planning = false;
  if (pal.action) {
    pal.items = filterList(pal.refsAll, ListMode::Actions, pal.query);
  } else if (pal.recent) {
    pal.items = filterList(pal.refsAll, ListMode::Recent, pal.query);
  } else if (pal.refs) {
    pal.items = filterList(pal.refsAll, ListMode::References, pal.query);
  } else if (pal.symbol) {
    // The trimmed query goes to scheduleSymbols, which waits kSymbolDelay, so only the last key in
    // a burst starts a search.
    scheduleSymbols(std::string(util::trim(pal.query)));
  } else if (pal.search) {
    // Text search fills its own items when it lands.
  } else {
    // Quick open ranks the current snapshot again on each change; a build that is still running
    // ends in indexReady, which ranks it once more.
    const index::Snapshot snap = index_->snapshot();
    pal.items = quickResults(app_.root, *snap.files, pal.query, kQuickLimit);
  }
  ui::requestFrame();
}

void Palette::moveSel(int delta) {
  palette::moveSel(pal, delta);
  scrollPending_ = true;
  ui::requestFrame();
}

void Palette::close() {
  pal.open = false;
  // Only the open flag changes; the query and rows stay until the next opening replaces the
  // record.
  app_.focusEditorSoon();
  ui::requestFrame();
}

void Palette::activatePalette() {
  // Enter with no rows, or with a selection past the end, does nothing and leaves the box open.
  if (pal.sel < 0 || pal.sel >= static_cast<int>(pal.items.size())) return;
  // The row is copied, because the action or opening it starts may change or replace pal.items.
  const PaletteItem it = pal.items[static_cast<size_t>(pal.sel)];
  pal.open = false;
  app_.focusEditorSoon();
  if (pal.action) {
    // Action rows carry the index into the code actions' own list in Idx; with no applyAction the
    // box just closes.
    if (applyAction) applyAction(it.Idx);
  } else if (pal.recent) {
    if (switchWorkspace) {
      switchWorkspace(it.Path);
    } else {
      app_.OpenProject(it.Path);
    }
  } else {
    ui::requestFrame();
    openAtLine(it.Path, it.Line);
  }
}

void Palette::openAtLine(const std::string& path, int line) {
  App* a = &app_;
  // Posting makes the load run on the UI thread even when called from a worker; only the App
  // pointer, path and line are captured.
  ui::post([a, path, line] {
    auto r = loadDocMode(*a, path, OpenMode::Normal);
    if (!r) {
      alert(i18n::T("doc.openFailed"), r.error());
      return;
    }
    Doc& d = **r;
    if (line > 0 && d.st && line - 1 < d.st->buffer().lineCount()) {
      const textbuf::LineIndex l{line - 1};
      d.st->setCaret(d.st->buffer().current().lineStart(l));
      d.st->scrollLineIntoView(l, ui::editor::ScrollAlign::Center);
    }
    a->active = d.path;
    a->syncTitle();
  });
}

void Palette::indexReady() {
  // Only an open box in quick-open mode is refreshed; no other mode takes its rows from the index.
  if (!pal.open || !quickOpenMode(pal)) return;
  const index::Snapshot snap = index_->snapshot();
  // lastQ is the query the rows were ranked for; a newer query is handled by refreshPalette in the
  // next frame.
  pal.items = quickResults(app_.root, *snap.files, pal.lastQ, kQuickLimit);
  // The selection is kept unless the new list is too short for it, and then it goes to the first
  // row.
  if (pal.sel >= static_cast<int>(pal.items.size())) pal.sel = 0;
  ui::requestFrame();
}

// ---- Symbols -----------------------------------------------------------------------------------

void Palette::scheduleSymbols(const std::string& query) {
  // Each key gets a new generation; a delayed task whose generation is no longer current does
  // nothing.
  const int gen = ++pal.gen;
  pal.waiting = true;
  // The weak pointer lets the delayed task outlive the palette without touching it.
  std::weak_ptr<Palette> weak = weak_from_this();
  ui::after(kSymbolDelay, [weak, query, gen] {
    auto self = weak.lock();
    if (self && self->pal.gen == gen) self->startSymbolSearch(query, gen);
  });
}

void Palette::startSymbolSearch(const std::string& query, int gen) {
  std::weak_ptr<Palette> weak = weak_from_this();
  // Sources are fetched on the UI thread and copied into the worker; with no symbolSources the
  // list is empty.
  const std::vector<SymbolSource> sources = symbolSources ? symbolSources() : std::vector<SymbolSource>{};
  const std::string root = app_.root;
  // With no source or no workspace, waiting is cleared on the UI thread, and only if no newer
  // request has replaced this one.
  if (sources.empty() || root.empty()) {
    ui::post([weak, gen] {
      auto self = weak.lock();
      if (self && self->pal.gen == gen) self->pal.waiting = false;
    });
    return;
  }
  // The worker asks the sources and builds the rows off the UI thread; only the finished rows are
  // posted back.
  runWorker("符号搜索", [weak, sources, root, query, gen] {
    std::vector<PaletteItem> rows = symbolRows(root, searchSymbols(sources, query));
    ui::post([weak, gen, rows = std::move(rows)]() mutable {
      auto self = weak.lock();
      // Results are dropped if the palette is gone, a newer request was made, or another mode
      // opened since, because every other opening resets symbol.
      if (!self || self->pal.gen != gen || !self->pal.symbol) return;
      self->pal.items = std::move(rows);
      self->pal.waiting = false;
      self->pal.sel = 0;
    });
  });
}

std::vector<lsp::SymbolInformation> searchSymbols(const std::vector<SymbolSource>& sources, const std::string& query,
                                                  std::chrono::milliseconds timeout) {
  std::vector<lsp::SymbolInformation> all;
  for (const SymbolSource& s : sources) {
    // A source without a query function is skipped and not logged.
    if (!s.query) continue;
    // Sources are asked one after another, each with the full timeout, so two slow servers at 6000
    // ms can take 12 seconds together.
    auto r = s.query(lsp::Context::withTimeout(timeout), query);
    if (!r.ok()) {
      util::logf("工作区符号查询失败（%s）: %s", s.name, r.error());
      continue;
    }
    all.insert(all.end(), r->begin(), r->end());
  }
  return all;
}

}  // namespace app::palette

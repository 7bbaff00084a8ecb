// Problems by document and their status-bar counts (see problems.h).
#include "app/problems/problems.h"

#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/problems/problems_page.h"
#include "app/workbench/status_bar.h"

namespace app {

const std::vector<Problem>& Problems::of(uint64_t doc) const {
  // A function-local empty vector lets a document without problems still get a reference back.
  static const std::vector<Problem> none;
  auto it = byDoc_.find(doc);
  return it == byDoc_.end() ? none : it->second;
}

const std::vector<lsp::Diagnostic>* Problems::diagnostics(uint64_t doc) const {
  auto it = diags_.find(doc);
  // A null result means no diagnostics are stored for the document.
  return it == diags_.end() ? nullptr : &it->second;
}

ProblemCounts Problems::counts(uint64_t doc) const {
  ProblemCounts c;
  for (const Problem& p : of(doc)) {
    // Severity 0 counts as an error and 1 as a warning; any other value is counted in neither.
    if (p.Severity == 0) ++c.errors;
    if (p.Severity == 1) ++c.warnings;
  }
  return c;
}

namespace problems {

std::shared_ptr<Problems> install(Services& s) {
  auto store = std::make_shared<Problems>();
  App& a = s.app;
  // A document's problems refer to its text: they go when it closes or its text is reloaded.
  s.events.docClosed.subscribe(Phase::Reset, [store](Doc& d) { store->forget(d.id); });
  // Reloading clears the problems too, because their positions refer to the old text.
  s.events.docReloaded.subscribe(Phase::Reset, [store](Doc& d) { store->forget(d.id); });
  s.workbench.slots.add(SlotKind::StatusItem, viewSlot(
                                                  "status.problems", 100,
                                                  [&a, store]() -> std::optional<ui::Node> {
                                                    const Doc* d = activeDoc(a);
                                                    // With no active document, or one without text
                                                    // state, the counts are hidden.
                                                    if (!d || !d->st) return std::nullopt;
                                                    const ProblemCounts c = store->counts(d->id);
                                                    const ui::Theme& t = ui::theme();
                                                    // Errors and warnings are shown side by side, each
                                                    // in its theme colour.
                                                    return ui::row({}, {statusCount("error", c.errors, t.Danger),
                                                                        statusCount("warning", c.warnings, t.Warning)});
                                                  },
                                                  StatusSide::Right));
  // The problems page shares this store, so the page and the counts read the same records.
  installPage(s, store);
  return store;
}

}  // namespace problems
}  // namespace app

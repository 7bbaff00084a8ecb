// The tabs capability's wiring (see tabs.h): the strip as the row above the editor area, the
// recently-used order kept from activations and closes, and the cycling commands.
#include "app/tabs/tabs.h"

#include <imgui.h>

#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/tabs/tab_labels.h"

namespace app::tabs {

// Does nothing when no open document has this id (for example, one closed in the meantime);
// otherwise makes its path the active one, asks for editor focus and refreshes the window title.
void activateTab(App& a, uint64_t id) {
  Doc* d = findById(a, id);
  if (!d) return;
  a.active = d->path;
  a.wantFocus = true;
  a.syncTitle();
}

// Rebuilds the labels only when the ordered list of open paths differs from the cached one; the
// size check also rebuilds when the labels were emptied while the paths still match. The returned
// reference points into st and keeps the same labels while the documents are unchanged.
const std::vector<std::string>& tabLabelsOf(App& a, TabsState& st) {
  std::vector<std::string> paths;
  paths.reserve(a.docs.size());
  for (auto& d : a.docs) paths.push_back(d->path);
  if (paths != st.labelPaths || st.labels.size() != paths.size()) {
    st.labels = tabLabels(paths);
    st.labelPaths = std::move(paths);
  }
  return st.labels;
}

// At the start of a cycle the active document is touched so that it heads the recently-used order
// before the step; when step gives no id, the active tab stays as it is.
void cycleTabs(App& a, TabsState& st, CycleDirection dir) {
  std::vector<uint64_t> open;
  for (auto& d : a.docs) open.push_back(d->id);
  if (!st.mru.cycling())
    if (Doc* d = activeDoc(a)) st.mru.touch(d->id);
  if (auto next = st.mru.step(dir, open)) activateTab(a, *next);
}

// The state is shared by the closures registered here. A closed document leaves the recently-used
// order, and seenActive is cleared so that tabBar treats the next active document as new.
void install(Services& s) {
  App& a = s.app;
  auto st = std::make_shared<TabsState>();
  s.events.docOpened.subscribe(Phase::Start, [st](Doc& d) { st->mru.touch(d.id); });
  s.events.docClosed.subscribe(Phase::Reset, [st](Doc& d) {
    st->mru.drop(d.id);
    if (st->seenActive == d.id) st->seenActive = 0;
  });
  auto haveTwo = [&a] { return a.docs.size() > 1; };
  s.commands.add({.id = "tabs.next",
                  .titleKey = "menu.view.nextTab",
                  .icon = "",
                  .run = [&a, st] { cycleTabs(a, *st, CycleDirection::Older); },
                  .enabled = haveTwo});
  s.commands.add({.id = "tabs.previous",
                  .titleKey = "menu.view.previousTab",
                  .icon = "",
                  .run = [&a, st] { cycleTabs(a, *st, CycleDirection::Newer); },
                  .enabled = haveTwo});
  s.workbench.slots.add(SlotKind::MainTop, viewSlot("tabs.strip", 10, [&a, st] { return tabBar(a, st); }));
}

}  // namespace app::tabs

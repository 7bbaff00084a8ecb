// The index's registrations (see index.h).
#include "app/index/index.h"

#include "app/core/services.h"

namespace app::index {

std::shared_ptr<WorkspaceIndex> install(Services& s) {
  auto ix = WorkspaceIndex::create();
  s.events.workspaceWillChange.subscribe(Phase::Reset, [ix](const std::string&) { ix->reset(""); });
  s.events.workspaceChanged.subscribe(Phase::Start, [ix](const std::string& root) {
    // Reset first, so a walk still running for the previous root finds root_ changed and its
    // result is dropped.
    ix->reset(root);
    ix->build(root);
  });
  return ix;
}

}  // namespace app::index

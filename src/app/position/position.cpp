// The caret position status item (see position.h).
#include "app/position/position.h"

#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/workbench/status_bar.h"
#include "i18n/catalog.h"

namespace app::position {

std::string positionLabel(const textbuf::Snapshot& snap, textbuf::ByteOffset caret) {
  const textbuf::LineUtf16Column pos = snap.toLineUtf16Column(caret);
  return i18n::Tf("view.status.pos", pos.line.value + 1, pos.column.value + 1);
}

void install(Services& s) {
  App& a = s.app;
  s.workbench.slots.add(SlotKind::StatusItem, viewSlot("status.position", 10, [&a]() -> std::optional<ui::Node> {
                          const Doc* d = activeDoc(a);
                          // With no active document, or one without text state, the item is
                          // hidden.
                          if (!d || !d->st) return std::nullopt;
                          return statusSegment(positionLabel(d->st->buffer().current(), d->st->caret()),
                                               ui::theme().TextMuted);
                        }));
}

}  // namespace app::position

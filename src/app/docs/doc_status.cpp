// The document status-bar items (see doc_status.h).
#include "app/docs/doc_status.h"

#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/workbench/status_bar.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "syntax/languages.h"

namespace app {
namespace {

using Fact = std::function<std::optional<ui::Node>(const Doc&)>;

// Registers one status item. The closure holds the App by reference and runs the fact each time
// the slot is drawn.
void addItem(Services& s, std::string id, int order, StatusSide side, Fact fact) {
  App& a = s.app;
  s.workbench.slots.add(SlotKind::StatusItem, viewSlot(
                                                  std::move(id), order,
                                                  [&a, fact = std::move(fact)]() -> std::optional<ui::Node> {
                                                    const Doc* d = activeDoc(a);
                                                    // With no active document, or one without an editor,
                                                    // the item is empty, so every fact below may use
                                                    // d.st without checking it.
                                                    if (!d || !d->st) return std::nullopt;
                                                    return fact(*d);
                                                  },
                                                  side));
}

// A note shown only while `when` holds.
Fact note(bool (*when)(const Doc&), const char* key, ui::Color ui::Theme::*color) {
  // The colour is a pointer to a theme member that is read on each draw, so a theme switch takes
  // effect without registering the item again.
  return [when, key, color](const Doc& d) -> std::optional<ui::Node> {
    if (!when(d)) return std::nullopt;
    return statusSegment(i18n::T(key), ui::theme().*color);
  };
}

}  // namespace

void addDocStatusItems(Services& s) {
  addItem(s, "status.lines", 20, StatusSide::Left, [](const Doc& d) -> std::optional<ui::Node> {
    return statusSegment(i18n::Tf("view.status.lines", d.st->buffer().current().lineCount()), ui::theme().TextMuted);
  });
  addItem(s, "status.encoding", 30, StatusSide::Left, [](const Doc& d) -> std::optional<ui::Node> {
    return statusSegment(encodingLabel(d.enc), ui::theme().TextMuted);
  });
  addItem(s, "status.lineEnding", 40, StatusSide::Left, [](const Doc& d) -> std::optional<ui::Node> {
    // Any line ending other than CRLF is shown as LF.
    const bool crlf = d.st->buffer().current().lineEnding() == textbuf::LineEnding::CRLF;
    return statusSegment(crlf ? "CRLF" : "LF", ui::theme().TextMuted);
  });
  addItem(s, "status.viewOnly", 50, StatusSide::Left,
          note([](const Doc& d) { return d.viewOnly; }, "view.status.viewOnly", &ui::Theme::TextMuted));
  addItem(s, "status.deleted", 60, StatusSide::Left,
          note([](const Doc& d) { return d.fileDeleted(); }, "doc.deleted", &ui::Theme::Warning));
  addItem(s, "status.truncated", 70, StatusSide::Left,
          note([](const Doc& d) { return d.truncated; }, "view.status.readonly", &ui::Theme::Warning));
  addItem(s, "status.language", 200, StatusSide::Right, [](const Doc& d) -> std::optional<ui::Node> {
    // The language is looked up by the file's base name on every draw. A name that matches no
    // language shows the translated plain-text label.
    const syntax::Language* lang = syntax::findLanguageForFile(platform::baseName(d.path));
    return statusSegment(lang ? std::string(lang->name) : i18n::T("view.plainText"), ui::theme().TextMuted);
  });
}

}  // namespace app

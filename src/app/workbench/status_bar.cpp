// The status bar of an active text document (see status_bar.h).
#include "app/workbench/status_bar.h"

#include "i18n/catalog.h"
#include "platform/paths.h"
#include "syntax/languages.h"
#include "ui/widgets.h"

namespace app {
namespace {

ui::Node segment(std::string_view s, ui::Color color) {
  return ui::row({.padding = {0, 7, 0, 7}, .align = ui::Align::Center}, {ui::text(s, {.size = 11, .color = color})});
}

ui::Node divider() {
  return ui::box({.width = 1, .height = 12, .background = ui::theme().Border});
}

// An icon and a count, in `color` when there is at least one, else muted.
ui::Node countSegment(std::string_view iconName, int n, ui::Color color) {
  const ui::Color c = n > 0 ? color : ui::theme().TextMuted;
  return ui::row({.gap = 3, .padding = {0, 6, 0, 6}, .align = ui::Align::Center},
                 {ui::icon(iconName, 11, c), ui::text(std::to_string(n), {.size = 11, .color = c})});
}

}  // namespace

ui::Node statusBar(const Doc& d) {
  const ui::Theme& t = ui::theme();
  const textbuf::Snapshot& snap = d.st->buffer().current();
  const textbuf::LineUtf16Column pos = snap.toLineUtf16Column(d.st->caret());
  int errors = 0, warnings = 0;
  for (const Problem& p : d.problems) {
    if (p.Severity == 0) ++errors;
    if (p.Severity == 1) ++warnings;
  }
  std::vector<ui::Node> items;
  items.push_back(segment(i18n::Tf("view.status.pos", pos.line.value + 1, pos.column.value + 1), t.TextMuted));
  items.push_back(divider());
  items.push_back(segment(i18n::Tf("view.status.lines", snap.lineCount()), t.TextMuted));
  items.push_back(divider());
  items.push_back(segment(encodingLabel(d.enc), t.TextMuted));
  items.push_back(divider());
  items.push_back(segment(snap.lineEnding() == textbuf::LineEnding::CRLF ? "CRLF" : "LF", t.TextMuted));
  if (d.viewOnly) {
    items.push_back(divider());
    items.push_back(segment(i18n::T("view.status.viewOnly"), t.TextMuted));
  }
  if (d.fileDeleted()) {
    items.push_back(divider());
    items.push_back(segment(i18n::T("doc.deleted"), t.Warning));
  }
  if (d.truncated) {
    items.push_back(divider());
    items.push_back(segment(i18n::T("view.status.readonly"), t.Warning));
  }
  items.push_back(ui::spacer());
  items.push_back(countSegment("error", errors, t.Danger));
  items.push_back(countSegment("warning", warnings, t.Warning));
  const syntax::Language* lang = syntax::findLanguageForFile(platform::baseName(d.path));
  items.push_back(divider());
  items.push_back(segment(lang ? std::string(lang->name) : i18n::T("view.plainText"), t.TextMuted));
  return ui::row({.height = 24, .alignSelf = ui::Align::Stretch, .padding = {0, 2, 0, 2}, .align = ui::Align::Center},
                 std::move(items));
}

}  // namespace app

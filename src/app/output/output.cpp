// The output capability's install and jumps (see output.h).
#include "app/output/output.h"

#include <algorithm>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "i18n/catalog.h"
#include "ui/clipboard.h"
#include "ui/loop.h"
#include "util/strings.h"

namespace app::output {

// Clears the lines and the selection, then asks for a frame so the emptied page is drawn.
void ClearOutput(App&, OutputState& st) {
  st.list.clear();
  st.sel = -1;
  ui::requestFrame();
}

void jumpTo(App& a, const OutLine& line) {
  if (!line.Loc) return;
  const std::string path = OutputList::resolve(line, a.root);
  auto doc = loadDocMode(a, path, OpenMode::Normal);
  if (!doc) {
    // A location whose file cannot be loaded shows the load's error instead of moving any caret.
    alert("无法跳转", doc.error());
    return;
  }
  Doc* d = *doc;
  if (!d || !d->st) return;
  const auto& snap = d->st->buffer().current();
  // Locations are 1-based and may lie past the text: lines clamp into range, and column 0 (no
  // column) lands at the line's start, the column counting bytes.
  const int64_t last = std::max<int64_t>(0, snap.lineCount() - 1);
  const textbuf::LineIndex ln{std::clamp<int64_t>(line.Loc->Line - 1, 0, last)};
  const int64_t col = std::clamp<int64_t>(line.Loc->Col - 1, 0, snap.lineLength(ln));
  d->st->setCaret(textbuf::ByteOffset{snap.lineStart(ln).value + col});
  d->st->scrollLineIntoView(ln, ui::editor::ScrollAlign::Center);
  a.focusEditorSoon();
}

std::shared_ptr<OutputState> install(Services& s) {
  auto st = std::make_shared<OutputState>();
  App& a = s.app;
  // Every output line of the other capabilities (file notices, later the debugger's program output).
  s.events.outputLine.subscribe(Phase::Announce, [st](const std::string& line) {
    st->list.append(line);
    ui::requestFrame();
  });
  s.commands.add({.id = "output.copyLine",
                  .titleKey = "ctx.panel.copyLine",
                  .icon = "",
                  .run =
                      [st] {
                        // The selection is checked against the list's size again, since the list
                        // may shrink between the menu's check and the run.
                        if (st->sel >= 0 && static_cast<size_t>(st->sel) < st->list.size())
                          ui::setClipboardText(st->list[static_cast<size_t>(st->sel)].Text);
                      },
                  .enabled = [st] { return st->sel >= 0 && static_cast<size_t>(st->sel) < st->list.size(); }});
  s.commands.add({.id = "output.copyAll",
                  .titleKey = "ctx.panel.copyOutput",
                  .icon = "",
                  .run =
                      [st] {
                        // Lines are joined with one newline between them and none after the last.
                        std::string all;
                        for (size_t i = 0; i < st->list.size(); ++i) {
                          if (i) all += '\n';
                          all += st->list[i].Text;
                        }
                        ui::setClipboardText(all);
                      },
                  .enabled = [st] { return !st->list.empty(); }});
  s.commands.add({.id = "output.clear",
                  .titleKey = "ctx.panel.clear",
                  .icon = "",
                  .run = [&a, st] { ClearOutput(a, *st); },
                  .enabled = [st] { return !st->list.empty(); }});
  // The list's pop-up, unless the menu tree has named it already.
  if (s.menus.items("output.context").empty()) {
    s.menus.add("output.context", menuCommand("output.copyLine"));
    s.menus.add("output.context", menuCommand("output.copyAll"));
    s.menus.add("output.context", menuSeparator());
    s.menus.add("output.context", menuCommand("output.clear"));
  }
  // The returned state is shared with the subscriber and the commands above, which keep it alive
  // through their captures.
  return st;
}

}  // namespace app::output

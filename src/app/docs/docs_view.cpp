// The active document's editor as the workbench (see docs_view.h).
#include "app/docs/docs_view.h"

#include <imgui.h>

#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/docs/save.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "ui/widgets.h"

namespace app {
namespace {

// Lines of text centred in the editor area.
ui::Node centred(std::vector<ui::Node> lines) {
  return ui::column({.grow = 1,
                     .alignSelf = ui::Align::Stretch,
                     .gap = 6,
                     .padding = ui::Insets::all(16),
                     .align = ui::Align::Center,
                     .justify = ui::Justify::Center},
                    std::move(lines));
}

// What the viewer will show for kinds that are not text: the kind and the path.
ui::Node viewerStandIn(const Doc& d) {
  const ui::Theme& t = ui::theme();
  return centred({ui::text(i18n::T(nameKey(d.kind)), {.size = 13, .color = t.Text, .weight = ui::Weight::Bold}),
                  ui::text(d.path, {.size = 11, .color = t.TextMuted})});
}

std::shared_ptr<Doc> activeShared(App& a) {
  for (auto& d : a.docs)
    if (d->path == a.active) return d;
  return nullptr;
}

}  // namespace

ui::Node emptyEditorView(App&) {
  const ui::Theme& t = ui::theme();
  return centred({ui::text(i18n::T("view.noFile"), {.size = 14, .color = t.TextMuted}),
                  ui::text(i18n::T("view.noFileHint"), {.size = 12, .color = t.TextMuted})});
}

std::optional<ui::Node> documentView(App& a) {
  std::shared_ptr<Doc> doc = activeShared(a);
  if (!doc || !doc->st) return std::nullopt;
  if (!editable(doc->kind)) return viewerStandIn(*doc);
  if (a.wantFocus) {
    doc->st->focus();
    a.wantFocus = false;
  }
  App* app = &a;
  ui::Node editor = ui::leaf(
      {.grow = 1, .alignSelf = ui::Align::Stretch},
      [](float) {
        return ui::Size{0, 0};
      },
      [app, doc](const ui::Rect& r) {
        ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
        ImGui::PushID(static_cast<int>(doc->id));
        doc->st->draw("##doc", r.w, r.h);
        ImGui::PopID();
        DocsState& st = docsState(*app);
        const bool modified = doc->unsaved();
        if (st.titleModified != modified) {
          st.titleModified = modified;
          app->syncTitle();
        }
      });
  // Capabilities add rows above the editor (breadcrumb) and columns to its right (minimap).
  const Slots& slots = a.services.workbench.slots;
  std::vector<ui::Node> rows = slotViews(slots, SlotKind::EditorTop);
  std::vector<ui::Node> cols;
  editor.key = "editor";
  cols.push_back(std::move(editor));
  for (ui::Node& n : slotViews(slots, SlotKind::EditorSide)) cols.push_back(std::move(n));
  ui::Node editorRow =
      ui::row({.grow = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch}, std::move(cols));
  editorRow.key = "editorRow";  // its toolkit identity stays when the breadcrumb comes or goes
  rows.push_back(std::move(editorRow));
  return ui::column({.grow = 1, .alignSelf = ui::Align::Stretch, .align = ui::Align::Stretch}, std::move(rows));
}

}  // namespace app

// The dialog frame and its parts (see dialog_frame.h).
#include "app/workbench/dialog_frame.h"

#include "app/settings.h"
#include "app/workbench/slots.h"
#include "i18n/catalog.h"
#include "ui/loop.h"
#include "ui/style.h"
#include "ui/widgets.h"

namespace app {

// One fixed id, since each dialog shows one close button in its own modal layer.
ui::Node dialogCloseButton(std::function<void()> onClick) {
  ui::IconButtonOptions o;
  o.icon = "close";
  o.iconSize = 12;
  o.color = ui::theme().TextMuted;
  o.padding = ui::Insets::all(4);
  o.radius = 6;
  o.tooltip = i18n::T("dialog.close");
  o.id = "##dialogClose";
  return ui::iconButton(o, std::move(onClick));
}

// Without a subtitle the column holds only the title. The close button appears only when a dismiss
// handler is given. The growing text column pushes that button to the right edge.
ui::Node dialogTitle(std::string_view title, std::string_view subtitle, std::function<void()> dismiss) {
  const ui::Theme& t = ui::theme();
  std::vector<ui::Node> texts;
  texts.push_back(ui::text(title, {.size = 15, .color = t.Text, .weight = ui::Weight::Bold}));
  if (!subtitle.empty()) texts.push_back(ui::text(subtitle, {.size = 10, .color = t.TextMuted}));
  std::vector<ui::Node> items;
  items.push_back(ui::column({.grow = 1, .gap = 2}, std::move(texts)));
  if (dismiss) items.push_back(dialogCloseButton(std::move(dismiss)));
  return ui::row({.alignSelf = ui::Align::Stretch, .gap = 8, .align = ui::Align::Center}, std::move(items));
}

ui::Node dialogRule() {
  ui::Box line;
  line.height = 1;
  line.alignSelf = ui::Align::Stretch;
  line.background = ui::theme().Border;
  // The rule sits in a column with 6 pixels above and below the 1-pixel line.
  return ui::column({.alignSelf = ui::Align::Stretch, .padding = {6, 0, 6, 0}}, {ui::box(line)});
}

ui::Node dialogRow(std::string_view label, ui::Node content) {
  ui::Node lbl = label.empty()
                     ? ui::box({.width = 96})
                     : ui::box({.width = 96, .clip = true}, ui::text(label, {.size = 12, .color = ui::theme().Text}));
  return ui::row({.alignSelf = ui::Align::Stretch, .gap = 12, .align = ui::Align::Center},
                 {std::move(lbl), std::move(content)});
}

ui::Node dialogButtonEl(std::string_view label, bool primary, bool disabled, std::function<void()> click) {
  ui::ButtonOptions o;
  o.kind = primary ? ui::ButtonKind::Primary : ui::ButtonKind::Normal;
  o.disabled = disabled;
  // A 72-pixel minimum width keeps short labels such as "OK" from giving tiny buttons.
  o.minWidth = 72;
  return ui::button(label, o, std::move(click));
}

void dialogLayer(const Slots& slots) {
  // The views' results are discarded; each dialog view draws its own modal layer through
  // showDialog.
  for (const Slot* s : slots.of(SlotKind::Dialog))
    if (s->view) (void)s->view();
}

bool showDialog(bool* open, bool* shown, const DialogDesc& d) {
  // A closed dialog (or a null open flag) clears *shown and draws nothing, so the layer starts
  // fresh the next time it opens.
  if (!open || !*open) {
    if (shown) *shown = false;
    return false;
  }
  *shown = true;
  std::vector<ui::Node> col;
  col.push_back(dialogTitle(d.title, d.subtitle, d.dismiss));
  col.push_back(dialogRule());
  ui::Box bodyBox{.alignSelf = ui::Align::Stretch, .gap = 10, .padding = {14, 0, 12, 0}};
  // With a fixed height the body grows to fill the frame, which keeps the footer at the bottom.
  if (d.height > 0) bodyBox.grow = 1;
  col.push_back(ui::column(bodyBox, d.body ? d.body() : std::vector<ui::Node>{}));
  col.push_back(dialogRule());
  std::vector<ui::Node> footer;
  if (d.footerLeft) {
    for (auto& n : d.footerLeft()) footer.push_back(std::move(n));
  }
  // The spacer puts footerLeft's nodes at the left and the buttons at the right, in the order
  // given.
  footer.push_back(ui::spacer());
  for (const auto& b : d.buttons) footer.push_back(dialogButtonEl(b.label, b.primary, b.disabled, b.click));
  col.push_back(ui::row({.alignSelf = ui::Align::Stretch, .gap = 8, .align = ui::Align::Center}, std::move(footer)));

  ui::Box frame{.width = d.width, .padding = {14, 18, 14, 18}, .align = ui::Align::Stretch};
  if (d.height > 0) frame.height = d.height;
  ui::ModalOptions mo;
  mo.width = d.width;
  mo.height = d.height;
  // Falls back to the title as the layer's id when no id is set.
  ui::LayerEvent ev = ui::modalLayer(d.id.empty() ? d.title : d.id, shown, ui::column(frame, std::move(col)), mo);
  // Any layer event runs dismiss first. If the dialog is still open after that, *shown is set
  // again and a frame is requested so it reappears. The return value is read after dismiss, so the
  // caller sees a closure in the same frame.
  if (ev != ui::LayerEvent::None) {
    if (d.dismiss) d.dismiss();
    if (*open) {
      *shown = true;
      ui::requestFrame();
    }
  }
  return *open;
}

}  // namespace app

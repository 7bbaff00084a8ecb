// The in-window modal dialog frame shared by every dialog of the workbench (commit, new entry,
// renames, run configurations, settings, breakpoint condition): title row with an optional close
// button, rules, body, footer with buttons. Built as layout nodes each frame; UI thread only. Called
// by the dialogs' own view functions.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layout.h"

namespace app {

class Slots;

struct dialogButton {
  std::string label;
  bool primary = false;   // drawn in the primary style
  bool disabled = false;  // cannot be clicked
  std::function<void()> click;
};

// What showDialog draws this frame.
struct DialogDesc {
  std::string id;  // stable ImGui id of the modal layer
  std::string title;
  std::string subtitle;  // may be empty
  float width = 420;
  float height = 0;                                   // 0: as high as the content
  std::function<std::vector<ui::Node>()> body;        // the body column's children
  std::function<std::vector<ui::Node>()> footerLeft;  // may be empty
  std::vector<dialogButton> buttons;                  // left to right
  std::function<void()> dismiss;                      // may be empty: no close button
};

// Draws the dialog while *open is set and returns *open. *shown is the modal layer's own state: the
// layer clears it on Escape or a click outside; the dismiss handler then runs, and when the dialog is
// still open it is shown again on the next frame.
bool showDialog(bool* open, bool* shown, const DialogDesc& d);

// Draws the dialogs registered as Dialog slots (each shows its own modal layer while it is open).
// Called by the window's view once per frame, after its content.
void dialogLayer(const Slots& slots);

// The parts, also used by dialogs that compose their own body.
ui::Node dialogTitle(std::string_view title, std::string_view subtitle, std::function<void()> dismiss);
ui::Node dialogCloseButton(std::function<void()> onClick);
ui::Node dialogRule();
// A form row: a 96-pixel label (or an empty 96-pixel box), then the content.
ui::Node dialogRow(std::string_view label, ui::Node content);
ui::Node dialogButtonEl(std::string_view label, bool primary, bool disabled, std::function<void()> click);

}  // namespace app

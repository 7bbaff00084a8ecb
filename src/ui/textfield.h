// One-line text fields as layout nodes: ImGui's InputText inside our own frame, with the theme's
// colours, a hint, Enter to submit, and input-method support: the caret rectangle goes to SDL
// (SDL_SetTextInputRect) so the candidate window sits at the caret, and the pre-edit text the host
// reports is drawn underlined at the caret. UI thread only. Called by dialogs and the app's views.
// The pre-edit comes from the frame's keyboard tap (SDL_TEXTEDITING / SDL_TEXTINPUT; tests set it).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "ui/fonts.h"
#include "ui/layout.h"

namespace ui {

struct TextFieldOptions {
  std::string id = "field";
  std::string hint{};  // drawn muted while the field is empty
  bool password = false;
  bool readOnly = false;
  bool autofocus = false;  // takes the keyboard when first drawn
  bool takeFocus = false;  // asks for the keyboard in this frame (ImGui gives it a frame later)
  bool invalid = false;    // the border shows the danger colour (a bad pattern)
  float height = 28;
  float minWidth = 120;
  FontKind font = FontKind::Ui;
  std::function<void()> onSubmit{};                   // Enter
  std::function<void(const std::string&)> onChange{};  // after each edit
};

// Edits *value. While the field has focus ImGui keeps its own copy of the text, so the caller must
// not rewrite *value from outside until it loses focus.
Node textField(std::string* value, TextFieldOptions opts);

// Whether the field with this id, drawn in the current ImGui window, has the keyboard.
bool textFieldActive(std::string_view id);

// The input method's pre-edit text (empty when composition ends or the text was committed); set
// from the keyboard tap by the active field, or by tests.
void setImeComposition(std::string_view preedit);
const std::string& imeComposition();

}  // namespace ui

/*
 * Builds a one-line text field as a layout node whose draw callback paints its own rounded frame
 * and border, then runs ImGui's InputText inside it with a transparent frame and the theme's
 * colours. While the field is active, the draw code also handles the input method. The pre-edit
 * string is one function-local static shared by every field; followIme updates it from the frame's
 * tap, and it is cleared when the field that was active at the start of draw stops being active.
 * The caret offset, taken from ImGui's edit state, places both SDL's text-input rectangle and the
 * underlined pre-edit. onChange and onSubmit run last, after every push has been popped.
 */
#include "ui/textfield.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "ui/host.h"
#include "ui/input_queue.h"
#include "ui/input_tap.h"
#include "ui/probe.h"
#include "ui/style.h"
#include "ui/widgets_internal.h"

namespace ui {
namespace {

// A single string for the whole process, created on first use. Only the field that is active after
// InputText updates it through followIme.
std::string& composition() {
  static std::string s;
  return s;
}

// The caret's x offset from the start of the text, from ImGui's own edit state.
float caretOffset(ImGuiInputTextState* st, ImFont* font, float size) {
  if (!st) return 0;
  // The cursor counts wide characters in TextW. Clamping keeps it within the text, even if the
  // edit state lags behind.
  int cursor = std::clamp(st->Stb.cursor, 0, st->CurLenW);
  std::string utf8;
  // Each wide character encodes to at most 4 UTF-8 bytes, plus one for the terminator. A cursor of
  // 3 gives a 13-byte buffer.
  utf8.resize(size_t(cursor) * 4 + 1);
  int n = ImTextStrToUtf8(utf8.data(), int(utf8.size()), st->TextW.Data, st->TextW.Data + cursor);
  // ScrollX is subtracted so the offset is measured from the visible start of a horizontally
  // scrolled field.
  return font->CalcTextSizeA(size, FLT_MAX, 0, utf8.data(), utf8.data() + n).x - st->ScrollX;
}

// The ImGui backend ignores SDL_TEXTEDITING: the pre-edit comes from the frame's keyboard tap.
void followIme() {
  // Events are applied in order. The last SDL_TEXTEDITING sets the pre-edit, and a later
  // SDL_TEXTINPUT (a commit) empties it.
  for (const SDL_Event& e : input_tap::events(currentWindow())) {
    if (e.type == SDL_TEXTEDITING) {
      setImeComposition(e.edit.text);
    } else if (e.type == SDL_TEXTINPUT) {
      setImeComposition({});
    }
  }
}

}  // namespace

void setImeComposition(std::string_view preedit) { composition().assign(preedit); }
const std::string& imeComposition() { return composition(); }

// This rebuilds the same ID path that textField's draw uses (the field id, then "##input"). It
// only matches when called in the same window and ID scope the field was drawn in.
bool textFieldActive(std::string_view id) {
  ImGui::PushID(id.data(), id.data() + id.size());
  const ImGuiID input = ImGui::GetID("##input");
  ImGui::PopID();
  return ImGui::GetActiveID() == input;
}

Node textField(std::string* value, TextFieldOptions opts) {
  Node n;
  n.key = opts.id;
  n.box.shrink = 1;
  n.measure = [opts](float) { return Size{opts.minWidth, opts.height}; };
  n.draw = [value, opts](const Rect& r) {
    const Theme& t = theme();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    TextStyle ts;
    ts.font = opts.font;
    ImFont* font = detail::fontOf(ts);
    float size = detail::pixelSize(ts);
    const float padX = 8;
    // Centres the glyph height vertically, floored and never negative. For example, r.h 28 and
    // size 14 give 7.
    float padY = std::max(0.0f, std::floor((r.h - size) / 2));

    ImGui::PushID(opts.id.data(), opts.id.data() + opts.id.size());
    ImGuiID id = ImGui::GetID("##input");
    // Sampled before InputText runs. It sets the border colour and, below, detects a field that
    // has just lost activity.
    bool active = ImGui::GetActiveID() == id;
    Color border = opts.invalid ? t.Danger : active ? t.Focus : t.Border;
    dl->AddRectFilled(detail::minOf(r), detail::maxOf(r), packed(t.Surface), 6);
    dl->AddRect(ImVec2(r.x + 0.5f, r.y + 0.5f), ImVec2(r.x + r.w - 0.5f, r.y + r.h - 0.5f), packed(border), 6, 0,
                active ? 1.5f : 1);

    ImGui::PushFont(font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(padX, padY));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, packed(t.Text));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, packed(t.TextMuted));
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, packed(t.Selection));
    ImGui::SetCursorScreenPos(detail::minOf(r));
    ImGui::SetNextItemWidth(r.w);
    // takeFocus asks again on every frame it is set. holdInput keeps typed keys queued until ImGui
    // activates the field.
    if ((opts.autofocus && ImGui::IsWindowAppearing()) || opts.takeFocus) {
      // ImGui activates the field in the next frame; the keys typed meanwhile wait for it.
      ImGui::SetKeyboardFocusHere();
      holdInput();
    }
    ImGuiInputTextFlags flags = 0;
    if (opts.password) flags |= ImGuiInputTextFlags_Password;
    if (opts.readOnly) flags |= ImGuiInputTextFlags_ReadOnly;
    std::string scratch;
    // With a null value the field still edits, but into a scratch string that is dropped at the
    // end of each draw.
    std::string* target = value ? value : &scratch;
    bool changed = opts.hint.empty() ? ImGui::InputText("##input", target, flags)
                                     : ImGui::InputTextWithHint("##input", opts.hint.c_str(), target, flags);
    bool nowActive = ImGui::IsItemActive();
    // True only when the field was deactivated this frame by Enter or keypad Enter. Losing focus
    // any other way does not submit.
    bool submitted = ImGui::IsItemDeactivated() &&
                     (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false));
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(2);
    ImGui::PopFont();

    if (nowActive) {
      followIme();
      // Place the input method's candidate window at the caret, and draw the pre-edit there.
      float cx = std::round(r.x + padX + caretOffset(ImGui::GetInputTextState(id), font, size));
      // Keeps the caret inside the padding, even when the text has scrolled or overflowed.
      cx = std::clamp(cx, r.x + padX, r.x + r.w - padX);
      SDL_Rect ime{int(cx), int(r.y), 1, int(r.h)};
      // Shared by all fields, so SDL_SetTextInputRect is only called when the rectangle moves.
      static SDL_Rect last{-1, -1, -1, -1};
      if (ime.x != last.x || ime.y != last.y || ime.h != last.h) {
        SDL_SetTextInputRect(&ime);
        last = ime;
      }
      const std::string& pre = composition();
      if (!pre.empty()) {
        fonts::noteText(pre);
        ImVec2 sz = font->CalcTextSizeA(size, FLT_MAX, 0, pre.data(), pre.data() + pre.size());
        float top = r.y + padY;
        // An opaque patch covers the field text beneath the pre-edit.
        dl->AddRectFilled(ImVec2(cx, top - 1), ImVec2(cx + sz.x + 2, top + size + 2), packed(t.Surface));
        dl->AddText(font, size, ImVec2(cx + 1, top), packed(t.Text), pre.data(), pre.data() + pre.size());
        dl->AddLine(ImVec2(cx + 1, top + size + 1), ImVec2(cx + 1 + sz.x, top + size + 1), packed(t.Accent), 1.5f);
        if (probe::recording())
          detail::record(opts.id + ":preedit", "preedit", pre, Rect{cx, top, sz.x + 2, size}, t.Text);
      }
    } else if (active) {
      // The field lost activity this frame, so a pre-edit left from its composition is dropped.
      composition().clear();
    }
    ImGui::PopID();

    // Password fields record empty text, so the probe does not hold their contents.
    detail::record(opts.id, "input", opts.password ? std::string() : *target, r, t.Text, t.Surface, border,
                   nowActive ? "focused" : "");
    if (changed && opts.onChange) opts.onChange(*target);
    if (submitted && opts.onSubmit) opts.onSubmit();
  };
  return n;
}

}  // namespace ui

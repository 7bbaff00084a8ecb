// The find and replace bar of the editor view: a panel at the top right of the text with the query
// field, the match-case, whole-word and regular-expression switches, the match count, previous, next
// and close buttons, and in replace mode the replacement field with Replace and Replace All. Both
// fields are the toolkit's text field (IME pre-edit drawn in place). UI thread; drawn by Editor::draw.
#include <imgui.h>

#include <algorithm>

#include "ui/editor/editor.h"
#include "ui/fonts.h"
#include "ui/input_queue.h"
#include "ui/probe.h"
#include "ui/textfield.h"
#include "util/format.h"

namespace ui::editor {

namespace {

enum class Glyph { Up, Down, Close };

// Frames the query field may take to become active before keys go on without it.
constexpr int kFocusWaitFrames = 4;

// Records the last item; the texts are only copied while the probe records.
void recordBar(std::string_view id, std::string_view role, std::string_view text, std::string_view state = {}) {
  if (!probe::recording()) return;
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  probe::Item item;
  item.id = id;
  item.role = role;
  item.text = text;
  item.rect = {a.x, a.y, b.x - a.x, b.y - a.y};
  item.state = state;
  probe::record(std::move(item));
}

bool glyphButton(const char* id, Glyph g, float size, uint32_t color, const std::string& tip) {
  const bool pressed = ImGui::InvisibleButton(id, ImVec2(size, size));
  const ImVec2 a = ImGui::GetItemRectMin();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (ImGui::IsItemHovered()) {
    dl->AddRectFilled(a, ImGui::GetItemRectMax(), ImGui::GetColorU32(ImGuiCol_ButtonHovered), 3.0f);
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(tip.c_str());
    ImGui::EndTooltip();
  }
  const float c = size * 0.5f;
  const float r = size * 0.22f;
  const ImVec2 m(a.x + c, a.y + c);
  switch (g) {
    case Glyph::Up:
      dl->PathLineTo(ImVec2(m.x - r, m.y + r * 0.5f));
      dl->PathLineTo(ImVec2(m.x, m.y - r * 0.5f));
      dl->PathLineTo(ImVec2(m.x + r, m.y + r * 0.5f));
      dl->PathStroke(color, 0, 1.5f);
      break;
    case Glyph::Down:
      dl->PathLineTo(ImVec2(m.x - r, m.y - r * 0.5f));
      dl->PathLineTo(ImVec2(m.x, m.y + r * 0.5f));
      dl->PathLineTo(ImVec2(m.x + r, m.y - r * 0.5f));
      dl->PathStroke(color, 0, 1.5f);
      break;
    case Glyph::Close:
      dl->AddLine(ImVec2(m.x - r, m.y - r), ImVec2(m.x + r, m.y + r), color, 1.5f);
      dl->AddLine(ImVec2(m.x + r, m.y - r), ImVec2(m.x - r, m.y + r), color, 1.5f);
      break;
  }
  return pressed;
}

bool toggleButton(const char* label, bool on, uint32_t onColor, const std::string& tip) {
  ImGui::PushStyleColor(ImGuiCol_Button, on ? onColor : 0u);
  const bool pressed = ImGui::Button(label);
  ImGui::PopStyleColor();
  if (ImGui::IsItemHovered()) {
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(tip.c_str());
    ImGui::EndTooltip();
  }
  return pressed;
}

}  // namespace

// Searching as one types: the first match from the selection's start.
void Editor::searchAsTyped() {
  FindQuery q = findQuery_;
  q.text = findInput_;
  setFindQuery(q);
  const auto start = sel_.start();
  sel_ = {start, start};
  refreshMatches();
  if (!matches_.empty()) findStep(Direction::Forward);
}

void Editor::drawFindBar(float x0, float y0, float width) {
  ImFont* uiFont = fonts::defaultFont();
  if (uiFont) ImGui::PushFont(uiFont);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float frameH = ImGui::GetFrameHeight();
  const bool replaceMode = findBar_ == FindBar::Replace;
  const float panelW = std::min(480.0f, std::max(240.0f, width - 30));
  const float panelH = (replaceMode ? 2 : 1) * (frameH + style.ItemSpacing.y) + 12 - style.ItemSpacing.y;
  ImGui::SetCursorScreenPos(ImVec2(x0 + width - panelW - 18, y0 + 4));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, colors_.panelBackground);
  ImGui::PushStyleColor(ImGuiCol_Border, colors_.panelBorder);
  ImGui::PushStyleColor(ImGuiCol_Text, colors_.panelText);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, colors_.inputBackground);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 4.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 3.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, style.ItemSpacing.y));
  if (ImGui::BeginChild("##findbar", ImVec2(panelW, panelH), true,
                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
    recordBar("findbar", "panel", "");
    const ImGuiIO& io = ImGui::GetIO();
    const bool barFocused = ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows);
    bool close = false;
    if (barFocused && ImGui::IsKeyPressed(SDL_SCANCODE_ESCAPE, false)) close = true;
    // Everything right of the query field: three switches, the count, three glyph buttons, gaps.
    const float gap = 4;
    float togglesW = 0;
    for (const char* t : {"Aa", "W", ".*"}) togglesW += ImGui::CalcTextSize(t).x + style.FramePadding.x * 2 + gap;
    // Room for the longest count of the current matches, in the interface language.
    const auto most = std::max<int64_t>(1, static_cast<int64_t>(matches_.size()));
    const float statusW = std::max({80.0f, ImGui::CalcTextSize(util::format(texts_.matchOf, most, most).c_str()).x + 8,
                                    ImGui::CalcTextSize(texts_.noResults.c_str()).x + 8});
    const float buttonsW = gap + togglesW + statusW + 3 * (frameH + gap);
    // Query row: the toolkit's text field, so an input method's pre-edit shows while composing.
    const bool askFocus = focusFindInput_;
    if (askFocus) {
      focusFindInput_ = false;
      findFieldPending_ = true;
      findFieldWait_ = 0;
    }
    TextFieldOptions field;
    field.id = "find";
    field.hint = texts_.findPlaceholder;
    field.takeFocus = askFocus;
    field.invalid = !findError_.empty();
    field.height = frameH;
    field.minWidth = 60;
    // Escape makes ImGui put back the text the field had when it took the focus; the bar closes with
    // the query (and the match it selected) as they were.
    field.onChange = [this, &close](const std::string&) {
      if (!close) searchAsTyped();
    };
    field.onSubmit = [this, &io] {
      findStep(io.KeyShift ? Direction::Backward : Direction::Forward);
      focusFindInput_ = true;
    };
    const ImVec2 fieldAt = ImGui::GetCursorScreenPos();
    textField(&findInput_, std::move(field))
        .draw({fieldAt.x, fieldAt.y, std::max(60.0f, panelW - 12 - buttonsW), frameH});
    if (close) findInput_ = findQuery_.text;
    // ImGui makes the field active a frame after the request; until then the keys typed after the
    // command wait, so they reach the field and not the text.
    if (findFieldPending_) {
      if ((!askFocus && textFieldActive("find")) || ++findFieldWait_ > kFocusWaitFrames) {
        findFieldPending_ = false;
      } else {
        ui::holdInput();
      }
    }
    ImGui::SameLine();
    FindQuery q = findQuery_;
    bool changed = false;
    if (toggleButton("Aa##case", q.matchCase, colors_.toggleOn, texts_.matchCase)) q.matchCase = !q.matchCase, changed = true;
    recordBar("matchCase", "checkbox", "Aa", q.matchCase ? "checked" : "");
    ImGui::SameLine();
    if (toggleButton("W##word", q.wholeWord, colors_.toggleOn, texts_.wholeWord)) q.wholeWord = !q.wholeWord, changed = true;
    recordBar("wholeWord", "checkbox", "W", q.wholeWord ? "checked" : "");
    ImGui::SameLine();
    if (toggleButton(".*##regex", q.regex, colors_.toggleOn, texts_.regex)) q.regex = !q.regex, changed = true;
    recordBar("regex", "checkbox", ".*", q.regex ? "checked" : "");
    if (changed) setFindQuery(q);
    ImGui::SameLine();
    std::string status;
    uint32_t statusColor = colors_.panelTextMuted;
    if (!findError_.empty()) {
      status = findError_;
      statusColor = colors_.error;
    } else if (!findInput_.empty()) {
      const auto count = static_cast<int64_t>(matches_.size());
      if (matches_.empty()) {
        status = texts_.noResults;
      } else if (currentMatch_ < 0) {
        status = util::format(texts_.matchCount, count);  // the caret is on none of them
      } else {
        status = util::format(texts_.matchOf, currentMatch_ + 1, count);
      }
    }
    ImGui::PushStyleColor(ImGuiCol_Text, statusColor);
    const ImVec2 sp = ImGui::GetCursorScreenPos();
    ImGui::PushClipRect(sp, ImVec2(sp.x + statusW, sp.y + frameH), true);
    ImGui::SetCursorScreenPos(ImVec2(sp.x, sp.y + style.FramePadding.y));
    ImGui::TextUnformatted(status.c_str());
    recordBar("findStatus", "text", status);
    ImGui::PopClipRect();
    ImGui::PopStyleColor();
    ImGui::SetCursorScreenPos(ImVec2(sp.x + statusW, sp.y));
    if (glyphButton("##prev", Glyph::Up, frameH, colors_.panelText, texts_.previous)) findStep(Direction::Backward);
    recordBar("findPrevious", "button", "");
    ImGui::SameLine();
    if (glyphButton("##next", Glyph::Down, frameH, colors_.panelText, texts_.next)) findStep(Direction::Forward);
    recordBar("findNext", "button", "");
    ImGui::SameLine();
    if (glyphButton("##close", Glyph::Close, frameH, colors_.panelText, texts_.close)) close = true;
    recordBar("findClose", "button", "");

    if (replaceMode) {
      const float actionsW = ImGui::CalcTextSize(texts_.replace.c_str()).x +
                             ImGui::CalcTextSize(texts_.replaceAll.c_str()).x + style.FramePadding.x * 4 + gap * 2;
      TextFieldOptions replace;
      replace.id = "replace";
      replace.hint = texts_.replacePlaceholder;
      replace.height = frameH;
      replace.minWidth = 60;
      replace.onSubmit = [this] { replaceCurrent(); };
      const ImVec2 replaceAt = ImGui::GetCursorScreenPos();
      textField(&replaceText_, std::move(replace))
          .draw({replaceAt.x, replaceAt.y, std::max(60.0f, panelW - 12 - actionsW), frameH});
      ImGui::SameLine();
      const std::string replaceLabel = texts_.replace + "##replaceOne";
      if (ImGui::Button(replaceLabel.c_str())) replaceCurrent();
      recordBar("replaceOne", "button", texts_.replace);
      ImGui::SameLine();
      const std::string allLabel = texts_.replaceAll + "##replaceAll";
      if (ImGui::Button(allLabel.c_str())) replaceAll();
      recordBar("replaceAll", "button", texts_.replaceAll);
    }
    if (close) {
      findBar_ = FindBar::Closed;
      wantFocus_ = true;
    }
  }
  ImGui::EndChild();
  ImGui::PopStyleVar(4);
  ImGui::PopStyleColor(4);
  if (uiFont) ImGui::PopFont();
}

}  // namespace ui::editor

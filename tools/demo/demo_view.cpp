// Placeholder view until the toolkit's helpers land: a title strip, some English and Chinese text.
#include "demo_view.h"

#include <imgui.h>

#include "ui/fonts.h"
#include "ui/host.h"

void demoView() {
  const float titleHeight = 32;
  ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(size.x, titleHeight), IM_COL32(40, 44, 52, 255));
  ui::reportTitleBar({.drag = {ui::Rect{0, 0, size.x, titleHeight}}, .buttons = {}});
  ImGui::SetCursorPos(ImVec2(12, 8));
  ImGui::TextUnformatted("Corvo demo");
  ImGui::SetCursorPos(ImVec2(12, titleHeight + 12));
  const char* lines[] = {"The quick brown fox jumps over the lazy dog.", "轻量级多语言集成开发环境",
                         "● unsaved  → arrows  ✓ checks"};
  for (const char* line : lines) {
    ui::fonts::noteText(line);
    ImGui::SetCursorPosX(12);
    ImGui::TextUnformatted(line);
  }
}

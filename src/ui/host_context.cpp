// Context setup and the root window shared by the host and the test host, so views behave the same
// under both.
#include "ui/host_context.h"

#include <imgui.h>

#include "ui/fonts.h"
#include "ui/host.h"
#include "ui/input_tap.h"

namespace ui::hostctx {

ImGuiContext* create() {
  ImGuiContext* ctx = ImGui::CreateContext(fonts::atlas());
  ImGui::SetCurrentContext(ctx);
  ImGuiIO& io = ImGui::GetIO();
  // Layout state lives in our own records; ImGui must not write files into the working folder.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  io.ConfigWindowsMoveFromTitleBarOnly = true;
  refreshFonts();
  return ctx;
}

void refreshFonts() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts = fonts::atlas();
  io.FontDefault = fonts::defaultFont();
}

void drawRoot(const std::function<void()>& view) {
  input_tap::keepFocusAfterAltChords(currentWindow());
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                 ImGuiWindowFlags_NoNavFocus;
  ImGui::Begin("##corvo-root", nullptr, flags);
  ImGui::PopStyleVar(3);
  if (view) view();
  ImGui::End();
}

}  // namespace ui::hostctx

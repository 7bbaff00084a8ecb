// What the real host and the test host share for each ImGui context: creating it on the shared atlas
// with imgui.ini and the log file off, and drawing a view inside the root window that fills the
// display. UI thread only; called by host.cpp and testhost.cpp.
#pragma once
#include <functional>

struct ImGuiContext;

namespace ui::hostctx {

// Creates an ImGui context on the shared font atlas and makes it current.
ImGuiContext* create();
// Points the current context at the current atlas and its default font (after every swap).
void refreshFonts();
// Draws `view` inside a borderless, padding-free root window covering the whole display, between
// ImGui::NewFrame and ImGui::Render (which the caller runs).
void drawRoot(const std::function<void()>& view);

}  // namespace ui::hostctx

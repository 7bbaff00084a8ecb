// The system clipboard as UTF-8 text, through SDL. UI thread only; needs the host running (SDL video
// started); under the test host it is an in-memory clipboard so views can be tested headless.
#pragma once
#include <string>
#include <string_view>

namespace ui {

// The clipboard's text, or empty when it holds none.
std::string clipboardText();
void setClipboardText(std::string_view text);

}  // namespace ui

// The probe: widgets record what they drew in each frame (id, role, text, rectangle, colours) so
// tests can find an item by its text and act on it. Recording is off in the real program, so a widget
// checks probe::recording() before building an item. UI thread only; the test host switches it on
// and closes each frame.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/host_types.h"

namespace ui::probe {

struct Item {
  std::string id{};    // the widget's id (its ## label or a stable key)
  std::string role{};  // "button", "text", "checkbox", "input", "icon", "menuitem", "dialog", ...
  std::string text{};  // the visible text, if any
  Rect rect{};         // window coordinates
  uint32_t fg = 0;   // text or icon colour (ImU32, IM_COL32 layout); 0 when none
  uint32_t bg = 0;   // background colour; 0 when none
  uint32_t border = 0;
  // Free-form state words a test may check ("checked", "disabled", "focused", "hovered").
  std::string state{};
};

using Frame = std::vector<Item>;

bool recording();
void setRecording(bool on);

// Adds an item to the frame being drawn; ignored when not recording.
void record(Item item);
// The same for an item given by its parts; the texts are only copied while recording.
void record(std::string_view id, std::string_view role, std::string_view text, Rect rect, uint32_t fg = 0,
            uint32_t bg = 0);

// Frame boundaries, called by the test host around each frame.
void beginFrame();
void endFrame();

// The items of the last finished frame, in drawing order.
const Frame& lastFrame();

// Lookups in the last finished frame: the first match, or null.
const Item* findText(std::string_view text);
const Item* findId(std::string_view id);
const Item* findRole(std::string_view role, std::string_view text);
// Every item of the role in the last finished frame.
std::vector<const Item*> findAll(std::string_view role);

}  // namespace ui::probe

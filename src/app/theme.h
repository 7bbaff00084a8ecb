// The window themes: the dark and light colour tables with their accent variants, filled into the
// toolkit's theme record, and the accent colours of the settings dialog's swatches. Pure functions;
// any thread (the result is installed with ui::setTheme on the UI thread). Called by App (New,
// applyChrome) and the settings dialog.
#pragma once
#include <string_view>

#include "ui/style.h"

namespace app {

// The complete window theme for the light flag and the accent name ("", "violet", "green", "amber";
// an unknown name keeps the theme's own accent). Font size is 13 times the interface scale `scale`.
ui::Theme theme(bool light, std::string_view accent, float scale = 1);

// The accent colour shown on a swatch: the table value, or the theme's own accent (#0969DA light,
// #61AFEF dark) for an empty or unknown name.
ui::Color accentColor(std::string_view accent, bool light);

}  // namespace app

// The toolkit's theme record: the colour roles every widget draws with, plus scroll-bar width,
// corner radius, spacing and base font size. The app fills in the values (its dark and light
// themes); the toolkit ships neutral built-ins so it can draw before that. UI thread only for the
// current theme; Color and withAlpha are plain values usable anywhere.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// An sRGB colour with straight alpha.
struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// 0xRRGGBB, opaque.
constexpr Color rgb(uint32_t hex) {
  return Color{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), 255};
}
// 0xRRGGBB with a separate alpha byte ("#61AFEF, alpha 0x42").
constexpr Color rgba(uint32_t hex, uint8_t alpha) {
  return Color{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), alpha};
}

// The colour with its alpha multiplied by `factor`, rounded and clamped to 0..255:
// withAlpha(Accent, 0.14) is "Accent at 14 %".
Color withAlpha(Color c, double factor);

// Parses "#RRGGBB" or "#RRGGBBAA"; false when the text is not one of those.
bool parseColor(std::string_view text, Color* out);

// Brightness 0..1 as (0.299 R + 0.587 G + 0.114 B) / 255; above 0.5 counts as a light background.
double brightness(Color c);

// Packs a colour the way ImGui's IM_COL32 does (R in the low byte).
constexpr uint32_t packed(Color c) {
  return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

struct Theme {
  bool light = false;
  Color Background, Surface, SurfaceHover, SurfacePressed, Border;
  Color Text, TextMuted;
  Color Accent, AccentHover, AccentPressed, AccentText;
  Color Danger, Warning, Success;
  Color Selection, Focus, Inverse, InverseText, Scrollbar;
  float scrollbarWidth = 8;
  float cornerRadius = 8;
  float spacing = 4;
  float fontSize = 13;     // base interface text size, already times the interface scale
  std::string fontFamily{};  // empty: the host's default interface font
};

// The toolkit's own starting points; the app overrides the roles it cares about.
Theme builtinDarkTheme();
Theme builtinLightTheme();

// The theme widgets draw with. setTheme copies; the reference stays valid until the next setTheme.
const Theme& theme();
void setTheme(const Theme& t);

}  // namespace ui

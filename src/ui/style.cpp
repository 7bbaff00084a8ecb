/*
 * Colour helpers and the toolkit's theme state: alpha scaling, hex-text parsing, perceived
 * brightness and two built-in palettes. The current theme is a single function-local static,
 * seeded with the dark built-in on first access. theme() hands out a reference to it, and setTheme
 * overwrites it in place, so every holder of that reference sees the new values on its next read.
 */
#include "ui/style.h"

#include <cmath>

namespace ui {

Color withAlpha(Color c, double factor) {
  // Example: alpha 200 at factor 0.14 rounds 28.0 to 28; factor 2 gives 400, which is clamped to
  // 255 below.
  double a = std::round(double(c.a) * factor);
  if (!(a >= 0)) a = 0;  // also catches NaN
  // Negative factors give a negative product and are held at 0 by the check above.
  if (a > 255) a = 255;
  c.a = uint8_t(a);
  return c;
}

static int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool parseColor(std::string_view text, Color* out) {
  // Only 7 characters (three bytes) or 9 (four bytes) pass; with 7, the alpha keeps its default of
  // 255.
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  uint8_t bytes[4] = {0, 0, 0, 255};
  // i walks the digit pairs from offset 1 and k indexes the output byte; "#FF8000" gives 255, 128,
  // 0 with alpha 255.
  for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[k] = uint8_t(hi * 16 + lo);
  }
  *out = Color{bytes[0], bytes[1], bytes[2], bytes[3]};
  return true;
}

// The weights sum to 1, so white gives 1.0 and black 0.0.
double brightness(Color c) { return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255.0; }

Theme builtinDarkTheme() {
  Theme t;
  t.light = false;
  t.Background = rgb(0x1E1F22);
  t.Surface = rgb(0x2B2D30);
  t.SurfaceHover = rgb(0x33363A);
  t.SurfacePressed = rgb(0x3D4045);
  t.Border = rgb(0x3D4045);
  t.Text = rgb(0xC9CCD1);
  t.TextMuted = rgb(0x868A91);
  t.Accent = rgb(0x5B9BF0);
  t.AccentHover = rgb(0x74ABF5);
  t.AccentPressed = rgb(0x4A88DB);
  t.AccentText = rgb(0x14161A);
  t.Danger = rgb(0xE5606F);
  t.Warning = rgb(0xE0B86A);
  t.Success = rgb(0x7FC46E);
  t.Selection = rgba(0x5B9BF0, 0x42);
  t.Focus = t.Accent;
  t.Inverse = rgb(0xE6E6E6);
  t.InverseText = t.Background;
  t.Scrollbar = rgb(0x4B5060);
  return t;
}

Theme builtinLightTheme() {
  Theme t;
  t.light = true;
  t.Background = rgb(0xEBEDF0);
  t.Surface = rgb(0xFFFFFF);
  t.SurfaceHover = rgb(0xF2F4F7);
  t.SurfacePressed = rgb(0xE6E9ED);
  t.Border = rgb(0xD8DDE3);
  t.Text = rgb(0x23272E);
  t.TextMuted = rgb(0x626A74);
  t.Accent = rgb(0x1368D6);
  t.AccentHover = rgb(0x0F5EC4);
  t.AccentPressed = rgb(0x0B4FA8);
  t.AccentText = rgb(0xFFFFFF);
  t.Danger = rgb(0xC9283A);
  t.Warning = rgb(0x956500);
  t.Success = rgb(0x1C7C39);
  t.Selection = rgba(0x1368D6, 0x29);
  t.Focus = t.Accent;
  t.Inverse = rgb(0x23272E);
  t.InverseText = rgb(0xFFFFFF);
  t.Scrollbar = rgb(0xC6CDD5);
  return t;
}

static Theme& current() {
  static Theme t = builtinDarkTheme();
  return t;
}

const Theme& theme() { return current(); }
void setTheme(const Theme& t) { current() = t; }

}  // namespace ui

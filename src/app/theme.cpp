// The colour tables of the window themes and accents (see theme.h).
#include "app/theme.h"

namespace app {
namespace {

using ui::rgb;
using ui::rgba;

// Four colours per mode in index order: accent, hover, pressed, accent text; theme() reads them as
// c[0] to c[3].
struct AccentRow {
  std::string_view name;
  uint32_t dark[4];   // accent, hover, pressed, text
  uint32_t light[4];
};

constexpr AccentRow kAccents[] = {
    {"violet", {0xB083F0, 0xC4A0FF, 0x9770D8, 0x15181D}, {0x8250DF, 0x6E40C9, 0x5A32A8, 0xFFFFFF}},
    {"green", {0x89CA78, 0x9ED890, 0x78B668, 0x15181D}, {0x1A7F37, 0x166B2E, 0x0F5224, 0xFFFFFF}},
    {"amber", {0xE5C07B, 0xF0CF90, 0xD0A85F, 0x15181D}, {0xBC4C00, 0xA33F00, 0x8A3600, 0xFFFFFF}},
};

// A linear scan with an exact, case-sensitive match; an empty or unknown name gives nullptr, which
// callers take as "keep the theme's own accent".
const AccentRow* findAccent(std::string_view name) {
  for (const auto& row : kAccents) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Sets each colour field on top of the toolkit's dark theme; Focus follows Accent and InverseText
// is the background colour.
void fillDark(ui::Theme& t) {
  t.light = false;
  t.Background = rgb(0x1B1E24);
  t.Surface = rgb(0x282C34);
  t.SurfaceHover = rgb(0x2F343D);
  t.SurfacePressed = rgb(0x3A4049);
  t.Border = rgb(0x3A4049);
  t.Text = rgb(0xBBBBBB);
  t.TextMuted = rgb(0x7F848E);
  t.Accent = rgb(0x61AFEF);
  t.AccentHover = rgb(0x7ABCFF);
  t.AccentPressed = rgb(0x4E9BD8);
  t.AccentText = rgb(0x15181D);
  t.Danger = rgb(0xEF596F);
  t.Warning = rgb(0xE5C07B);
  t.Success = rgb(0x89CA78);
  t.Scrollbar = rgb(0x4B5263);
  t.Focus = t.Accent;
  t.Selection = rgba(0x61AFEF, 0x42);
  t.Inverse = rgb(0xE6E6E6);
  t.InverseText = t.Background;
}

// The light counterpart of fillDark, with the same fields set.
void fillLight(ui::Theme& t) {
  t.light = true;
  t.Background = rgb(0xE7EAEE);
  t.Surface = rgb(0xFFFFFF);
  t.SurfaceHover = rgb(0xF3F5F8);
  t.SurfacePressed = rgb(0xE9EDF1);
  t.Border = rgb(0xDCE1E7);
  t.Text = rgb(0x24292F);
  t.TextMuted = rgb(0x656D76);
  t.Accent = rgb(0x0969DA);
  t.AccentHover = rgb(0x0860CA);
  t.AccentPressed = rgb(0x0550AE);
  t.AccentText = rgb(0xFFFFFF);
  t.Danger = rgb(0xCF222E);
  t.Warning = rgb(0x9A6700);
  t.Success = rgb(0x1A7F37);
  t.Scrollbar = rgb(0xC9D1D9);
  t.Focus = t.Accent;
  t.Selection = rgba(0x0969DA, 0x29);
  t.Inverse = rgb(0x24292F);
  t.InverseText = rgb(0xFFFFFF);
}

}  // namespace

ui::Theme theme(bool light, std::string_view accent, float scale) {
  ui::Theme t = light ? ui::builtinLightTheme() : ui::builtinDarkTheme();
  if (light) {
    fillLight(t);
  } else {
    fillDark(t);
  }
  if (const AccentRow* row = findAccent(accent)) {
    const uint32_t* c = light ? row->light : row->dark;
    t.Accent = rgb(c[0]);
    t.AccentHover = rgb(c[1]);
    t.AccentPressed = rgb(c[2]);
    t.AccentText = rgb(c[3]);
    t.Focus = t.Accent;
    t.Selection = ui::withAlpha(t.Accent, 0.24);
  }
  t.scrollbarWidth = 8;
  t.cornerRadius = 8;
  t.spacing = 4;
  t.fontSize = 13 * (scale > 0 ? scale : 1);
  return t;
}

// The fallback colours are the same as the Accent values that fillLight and fillDark set.
ui::Color accentColor(std::string_view accent, bool light) {
  if (const AccentRow* row = findAccent(accent)) return rgb(light ? row->light[0] : row->dark[0]);
  return light ? rgb(0x0969DA) : rgb(0x61AFEF);
}

}  // namespace app

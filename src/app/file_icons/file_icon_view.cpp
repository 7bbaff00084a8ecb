// The file-type glyphs' artwork (24 x 24 design grid, like the line icons) and the painter of file
// icons (see file_icon_view.h). Monogram and letter-mark pixels are whole screen pixels at scale 1,
// placed on the pixel grid so the letters stay sharp.
#include "app/file_icons/file_icon_view.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "app/file_icons/pixel_font.h"
#include "ui/icons.h"
#include "ui/probe.h"
#include "util/log.h"

namespace app::file_icons {
namespace {

using ui::circle;
using ui::path;
using ui::rect;
// Shorthand for the fill paint, passed to circle() for the dots that are filled rather than
// stroked.
constexpr ui::Paint F = ui::Paint::Fill;

// Shared by Page and PageArrow, so both draw the same sheet outline and differ only in the parts
// listed after it.
constexpr std::string_view kPageOutline =
    "M7 3.5H13.5L18.5 8.5V19A1.5 1.5 0 0 1 17 20.5H7A1.5 1.5 0 0 1 5.5 19V5A1.5 1.5 0 0 1 7 3.5Z";

// The artwork of every drawn glyph; Monogram and LetterMark have none.
std::vector<ui::IconPart> artwork(Glyph g) {
  switch (g) {
    case Glyph::Folder:
      return {path("M3 7A2 2 0 0 1 5 5H9.2L11.2 7.2H19A2 2 0 0 1 21 9.2V17A2 2 0 0 1 19 19H5A2 2 0 0 1 3 17Z")};
    case Glyph::Page: return {path(kPageOutline), path("M13.5 3.5V8.5H18.5")};
    case Glyph::CodeBrackets: return {path("M8 7L3 12L8 17"), path("M16 7L21 12L16 17"), path("M14 4.5L10 19.5")};
    case Glyph::Picture:
      return {rect(3, 4.5f, 18, 15, 2), circle(8.5f, 9.5f, 1.8f, F), path("M3.5 17.5L9.5 12L13.5 15.5L16 13.5L20.5 17.5")};
    case Glyph::Archive:
      return {rect(3, 4, 18, 5, 1), path("M4.5 9V18.5A1.5 1.5 0 0 0 6 20H18A1.5 1.5 0 0 0 19.5 18.5V9"),
              path("M10 13H14")};
    case Glyph::Gear:
      return {circle(12, 12, 6), circle(12, 12, 2.2f),
              path("M12 2.5V6M12 18V21.5M2.5 12H6M18 12H21.5M5.3 5.3L7.8 7.8M16.2 16.2L18.7 18.7"
                   "M18.7 5.3L16.2 7.8M5.3 18.7L7.8 16.2")};
    case Glyph::Database:
      return {path("M5 6A7 2.6 0 1 0 19 6A7 2.6 0 1 0 5 6Z"), path("M5 6V18A7 2.6 0 0 0 19 18V6"),
              path("M5 12A7 2.6 0 0 0 19 12")};
    case Glyph::Terminal: return {rect(3, 4, 18, 16, 2), path("M7 9.5L10 12L7 14.5"), path("M12.5 15H17")};
    case Glyph::Hash: return {path("M10 3.5L8 20.5M16 3.5L14 20.5M4.5 9H20M4 15H19.5")};
    case Glyph::Braces:
      return {path("M9.5 4H8.5A1.5 1.5 0 0 0 7 5.5V10L5 12L7 14V18.5A1.5 1.5 0 0 0 8.5 20H9.5"),
              path("M14.5 4H15.5A1.5 1.5 0 0 1 17 5.5V10L19 12L17 14V18.5A1.5 1.5 0 0 1 15.5 20H14.5")};
    case Glyph::PageArrow: return {path(kPageOutline), path("M13.5 3.5V8.5H18.5"), path("M12 10V17.5M8.5 14L12 17.5L15.5 14")};
    case Glyph::Branch:
      return {circle(7, 5.5f, 2.2f), circle(7, 18.5f, 2.2f), circle(17, 7.5f, 2.2f), path("M7 7.7V16.3"),
              path("M17 9.7C17 14.5 7 12 7 16.3")};
    case Glyph::Padlock:
      return {rect(5, 10.5f, 14, 10, 2), path("M8 10.5V7.5A4 4 0 0 1 16 7.5V10.5"), circle(12, 15.5f, 1.4f, F)};
    case Glyph::Package:
      return {path("M12 3L20 7.5V16.5L12 21L4 16.5V7.5Z"), path("M4 7.5L12 12L20 7.5"), path("M12 12V21")};
    // These two have no vector parts because drawFileIcon paints them from the pixel font.
    // glyphs() skips an empty part list, so their slots stay empty.
    case Glyph::Monogram:
    case Glyph::LetterMark: break;
  }
  // Reached only for a value outside the enum; the empty list builds no icon.
  return {};
}

// One slot per Glyph value from 0 through LetterMark, so glyphs() can be indexed directly by
// size_t(glyph).
constexpr size_t kGlyphs = size_t(Glyph::LetterMark) + 1;

// Built once; an entry stays empty when its artwork failed to parse.
const std::array<std::optional<ui::Icon>, kGlyphs>& glyphs() {
  // A function-local static is built on the first call, and the language runs that initialization
  // once even when first calls race. Every later call returns the same array.
  static const auto built = [] {
    std::array<std::optional<ui::Icon>, kGlyphs> out;
    for (size_t i = 0; i < kGlyphs; ++i) {
      const Glyph g = Glyph(i);
      const auto parts = artwork(g);
      if (parts.empty()) continue;
      // The id is "file:" plus the glyph name, for example "file:gear" for Gear.
      auto icon = ui::buildIcon("file:" + std::string(glyphName(g)), parts);
      if (!icon) {
        // A parse failure is logged and its slot left empty, so drawFileIcon later draws nothing
        // for that glyph instead of failing.
        util::logf("解析图标失败: %v", icon.error());
        continue;
      }
      out[i] = std::move(*icon);
    }
    return out;
  }();
  return built;
}

// Lights the letter pixels of the 14-unit grid inside `box`, its origin snapped to whole pixels.
void drawLetters(ImDrawList* dl, std::string_view letters, const ui::Rect& box, ui::Color c) {
  // One design unit in screen pixels. At scale 2, box.w is 28, so u = 2 and the letter pixel (3,
  // 4) fills the 2 x 2 square starting at (ox + 6, oy + 8).
  const float u = box.w / float(kIconGrid);
  // Only the origin is rounded; every letter pixel is then placed at whole multiples of u from it.
  const float ox = std::round(box.x), oy = std::round(box.y);
  const ImU32 col = ui::packed(c);
  for (const Pixel& p : letterPixels(letters)) {
    const float x = ox + float(p.x) * u, y = oy + float(p.y) * u;
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + u, y + u), col);
  }
}

}  // namespace

void drawFileIcon(ImDrawList* dl, const FileIcon& icon, const ui::Rect& box, const ui::Theme& t) {
  // A missing draw list or a box of zero or negative width draws nothing.
  if (!dl || box.w <= 0) return;
  // main tints the glyph or monogram, or fills the letter-mark square; ink is read only for the
  // letters drawn on that square.
  const IconColours c = colours(icon, t);
  switch (icon.glyph) {
    case Glyph::Monogram: drawLetters(dl, icon.letters, box, c.main); return;
    case Glyph::LetterMark: {
      // The square shares the letters' whole-pixel origin, so they keep their place inside it.
      const float u = box.w / float(kIconGrid);
      // The square is inset 0.7 units: 0.7 + 12.6 = 13.3, leaving 0.7 on the far side of the
      // 14-unit grid, with corners rounded by 2.6 units.
      const ImVec2 a(std::round(box.x) + 0.7f * u, std::round(box.y) + 0.7f * u);
      dl->AddRectFilled(a, ImVec2(a.x + 12.6f * u, a.y + 12.6f * u), ui::packed(c.main), 2.6f * u);
      drawLetters(dl, icon.letters, box, c.ink);
      return;
    }
    default: break;
  }
  // Monogram and LetterMark have already returned, so only vector glyphs reach this lookup. An
  // empty slot means their artwork failed to parse.
  const auto& g = glyphs()[size_t(icon.glyph)];
  if (g) ui::drawIcon(dl, *g, box, c.main, {.stroke = 1.8f});
}

ui::Node fileIconNode(std::string_view name, EntryType type, std::string id) {
  const FileIcon icon = fileIcon(name, type);
  // The leaf's declared width and height, its measure callback and the box it draws into all use
  // this one fixed size, whatever space the row offers.
  constexpr float kSize = kIconGrid;
  return ui::leaf({.width = kSize, .height = kSize}, [](float) { return ui::Size{kSize, kSize}; },
                  [icon, id = std::move(id)](const ui::Rect& r) {
                    const ui::Theme& t = ui::theme();
                    // Only the given rectangle's origin is used; the size is forced to kSize.
                    const ui::Rect box{r.x, r.y, kSize, kSize};
                    drawFileIcon(ImGui::GetWindowDrawList(), icon, box, t);
                    // The probe text is built only while recording, for example "monogram:GO" for
                    // a .go file or "code" for an .html file.
                    if (ui::probe::recording()) {
                      std::string text(glyphName(icon.glyph));
                      if (!icon.letters.empty()) text += ":" + std::string(icon.letters);
                      // Records the main colour computed against the same theme the icon was drawn
                      // with.
                      ui::probe::record(id, "fileicon", text, box, ui::packed(colours(icon, t).main));
                    }
                  });
}

}  // namespace app::file_icons

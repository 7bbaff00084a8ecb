// Glyphs added to a built font atlas in place, between frames: the atlas keeps a spare area, and a
// small atlas built from the same faces for only the new code points lends its glyphs, which are
// copied into the spare area and added to the fonts with the same metrics a full build would give.
// A full rebuild with thousands of Chinese glyphs takes about a second; this takes milliseconds, so a
// newly typed character is drawn right in the first frame that shows it. UI thread only, never
// inside a frame; used by ui/fonts.cpp.
#pragma once
#include <span>

struct ImFont;
struct ImFontAtlas;

namespace ui::fonts {

// Where new glyphs go inside an atlas's texture: a rectangle reserved before the build, filled in
// rows from the top.
struct SpareArea {
  static constexpr int kWidth = 512;
  static constexpr int kHeight = 256;
  int rectId = -1;   // the atlas's custom rectangle
  int x = 0, y = 0;  // the rectangle's place in the texture, once built
  int penX = 0, penY = 0, rowH = 0;
};

// Reserves the area; call before the atlas is built.
void reserveSpare(ImFontAtlas& atlas, SpareArea& area);
// Reads where the build placed it; call after the build.
void placeSpare(ImFontAtlas& atlas, SpareArea& area);

// Copies every glyph of from[i] into to[i] (the fonts of both atlases in the same order, built from
// the same faces and sizes). False, with nothing changed, when the spare area has no room left; the
// caller then rebuilds the whole atlas.
bool copyGlyphs(ImFontAtlas& to, std::span<ImFont* const> toFonts, SpareArea& area, ImFontAtlas& from,
                std::span<ImFont* const> fromFonts);

}  // namespace ui::fonts

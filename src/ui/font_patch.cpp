/*
 * Adds glyphs to an already built atlas by copying them from a small lender atlas into a rectangle
 * reserved in its texture. reserveSpare must run before the build and placeSpare after it, to
 * learn where the packer put the rectangle; copyGlyphs then plans a spot for each new glyph in
 * rows, copies its alpha texels and adds it to the destination font with coordinates scaled by the
 * destination's TexUvScale. The pen in SpareArea carries over, so each call continues after the
 * glyphs placed before.
 */
#include "ui/font_patch.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui::fonts {
namespace {

// One glyph's journey: its pixels in the source texture and their place in the spare area.
struct Placed {
  size_t font = 0;
  ImFontGlyph glyph{};
  int sx = 0, sy = 0, w = 0, h = 0;
  int dx = 0, dy = 0;
};

unsigned char alphaAt(const ImFontAtlas& atlas, int x, int y) {
  const size_t i = static_cast<size_t>(y) * static_cast<size_t>(atlas.TexWidth) + static_cast<size_t>(x);
  if (atlas.TexPixelsAlpha8) return atlas.TexPixelsAlpha8[i];
  return static_cast<unsigned char>(atlas.TexPixelsRGBA32[i] >> IM_COL32_A_SHIFT);
}

void putAlpha(ImFontAtlas& atlas, int x, int y, unsigned char a) {
  const size_t i = static_cast<size_t>(y) * static_cast<size_t>(atlas.TexWidth) + static_cast<size_t>(x);
  if (atlas.TexPixelsAlpha8) atlas.TexPixelsAlpha8[i] = a;
  // Both pixel buffers are written when both exist, so either one holds the new glyph.
  if (atlas.TexPixelsRGBA32) atlas.TexPixelsRGBA32[i] = IM_COL32(255, 255, 255, a);
}

}  // namespace

void reserveSpare(ImFontAtlas& atlas, SpareArea& area) {
  area = {};
  area.rectId = atlas.AddCustomRectRegular(SpareArea::kWidth, SpareArea::kHeight);
}

void placeSpare(ImFontAtlas& atlas, SpareArea& area) {
  if (area.rectId < 0) return;
  const ImFontAtlasCustomRect* r = atlas.GetCustomRectByIndex(area.rectId);
  // A rectangle the packer could not fit gets rectId -1, after which copyGlyphs refuses to copy.
  if (!r->IsPacked()) {
    area.rectId = -1;
    return;
  }
  area.x = r->X;
  area.y = r->Y;
  area.penX = area.penY = area.rowH = 0;
}

bool copyGlyphs(ImFontAtlas& to, std::span<ImFont* const> toFonts, SpareArea& area, ImFontAtlas& from,
                std::span<ImFont* const> fromFonts) {
  if (area.rectId < 0 || toFonts.size() != fromFonts.size()) return false;
  if (!(from.TexPixelsAlpha8 || from.TexPixelsRGBA32) || !(to.TexPixelsAlpha8 || to.TexPixelsRGBA32)) return false;
  // Plan every placement first, so an area without room changes nothing.
  SpareArea next = area;
  std::vector<Placed> plan;
  for (size_t f = 0; f < fromFonts.size(); ++f) {
    // Glyphs the destination font already has are skipped, so only new code points are added.
    for (const ImFontGlyph& g : fromFonts[f]->Glyphs) {
      // The tab glyph is a copy of the space that every lookup table build adds.
      if (g.Codepoint == '\t' || toFonts[f]->FindGlyphNoFallback(static_cast<ImWchar>(g.Codepoint))) continue;
      Placed p;
      p.font = f;
      p.glyph = g;
      if (g.Visible) {
        // UVs are turned back into texels by rounding: U0 0.25 in a 1024-wide texture gives 256.
        p.sx = static_cast<int>(std::lround(g.U0 * static_cast<float>(from.TexWidth)));
        p.sy = static_cast<int>(std::lround(g.V0 * static_cast<float>(from.TexHeight)));
        p.w = static_cast<int>(std::lround(g.U1 * static_cast<float>(from.TexWidth))) - p.sx;
        p.h = static_cast<int>(std::lround(g.V1 * static_cast<float>(from.TexHeight))) - p.sy;
        // A glyph past the right edge starts a new row below the current row's tallest glyph, one
        // texel apart: pen 500 plus width 20 exceeds 512.
        if (next.penX + p.w > SpareArea::kWidth) {
          next.penX = 0;
          next.penY += next.rowH + 1;
          next.rowH = 0;
        }
        // Running out of room returns before any pixel or glyph is written, leaving area
        // unchanged.
        if (p.w > SpareArea::kWidth || next.penY + p.h > SpareArea::kHeight) return false;
        p.dx = next.x + next.penX;
        p.dy = next.y + next.penY;
        next.penX += p.w + 1;
        next.rowH = std::max(next.rowH, p.h);
      }
      plan.push_back(p);
    }
  }
  for (const Placed& p : plan) {
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) putAlpha(to, p.dx + x, p.dy + y, alphaAt(from, p.sx + x, p.sy + y));
  }
  for (size_t f = 0; f < toFonts.size(); ++f) {
    ImFont* font = toFonts[f];
    bool added = false;
    for (const Placed& p : plan) {
      if (p.font != f) continue;
      // The tab glyph that the last lookup-table build appended is dropped once, before the first
      // new glyph, so the rebuild adds it back only once.
      if (!added && !font->Glyphs.empty() && font->Glyphs.back().Codepoint == '\t') font->Glyphs.pop_back();
      added = true;
      const ImFontGlyph& g = p.glyph;
      const ImVec2 uv = to.TexUvScale;
      font->AddGlyph(nullptr, static_cast<ImWchar>(g.Codepoint), g.X0, g.Y0, g.X1, g.Y1,
                     static_cast<float>(p.dx) * uv.x, static_cast<float>(p.dy) * uv.y,
                     static_cast<float>(p.dx + p.w) * uv.x, static_cast<float>(p.dy + p.h) * uv.y, g.AdvanceX);
    }
    if (added) font->BuildLookupTable();
  }
  // The pen moves on only after success.
  area = next;
  return true;
}

}  // namespace ui::fonts

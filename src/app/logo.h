// Corvo's logo: two 256 px PNGs embedded in the program (for dark and for light backgrounds),
// decoded once, drawn as a rounded image (logoImage, logoCard), and the window icon made from them
// with rounded corners (themeIconPNG). UI thread only, except roundedIconPNG which is pure. Called
// by the welcome view, About and App (window icons).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/layout.h"
#include "util/result.h"

namespace app {

// Decoded RGBA pixels, rows top to bottom.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Decodes PNG bytes after checking the header (at most 4096 px a side).
util::Result<Bitmap> decodePNG(std::span<const uint8_t> png);
util::Result<std::vector<uint8_t>> encodePNG(const Bitmap& bmp);

// Rounds the corners of an image (radius round(0.22 x the smaller side)): each pixel's own alpha is
// scaled by the share of its 4 x 4 sample points inside the rounded rectangle. Pure.
void roundCorners(Bitmap& bmp);

// The embedded PNG bytes of a variant.
std::span<const uint8_t> logoPNG(bool forLightBackground);

// The decoded variant, or null when it could not be decoded (logged once as
// "logo 解码失败，界面将不显示标识: %v").
const Bitmap* logoBitmap(bool forLightBackground);

// The window icon for a theme: the variant's PNG with rounded corners, computed once. Falls back to
// the stored bytes when decoding or encoding fails (and logs why).
const std::vector<uint8_t>& themeIconPNG(bool light);

// A size x size box with the logo for the current theme's background, corners rounded by
// round(0.22 x size); empty when the variant is absent.
ui::Node logoImage(float size);
// The logo centred in a size x size box.
ui::Node logoCard(float size);

}  // namespace app

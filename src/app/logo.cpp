// The logo images, their decoding, the rounded window icon and the logo nodes (see logo.h).
#include "app/logo.h"

#include <GL/gl.h>
#include <SDL.h>
#include <imgui.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cmath>
#include <map>
#include <optional>

#include "ui/host.h"
#include "ui/probe.h"
#include "ui/style.h"
#include "util/log.h"

namespace app {
namespace logo_data {
extern const unsigned char kDarkPng[];
extern const size_t kDarkPngSize;
extern const unsigned char kLightPng[];
extern const size_t kLightPngSize;
}  // namespace logo_data

namespace {

// Caps each side before the full decode, so a pixel buffer never exceeds 4096 x 4096 x 4 bytes (64
// MiB).
constexpr int kMaxSide = 4096;

// One GL texture per (window, variant): every window has its own GL context.
std::map<std::pair<uint32_t, bool>, GLuint>& textures() {
  // Keyed by window id and variant; textures are created on first use and are not deleted here.
  static std::map<std::pair<uint32_t, bool>, GLuint> m;
  return m;
}

// The texture of a variant in the current window's context; 0 outside a GL window (test host).
GLuint textureFor(bool lightVariant, const Bitmap& bmp) {
  ui::WindowId w = ui::currentWindow();
  // Returns 0 without caching anything, so a later call made inside a GL window still creates the
  // texture.
  if (!w || SDL_GL_GetCurrentContext() == nullptr) return 0;
  auto key = std::make_pair(w.value, lightVariant);
  auto& m = textures();
  if (auto it = m.find(key); it != m.end()) return it->second;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes GL read rows tightly packed, matching the bitmap's stride of width x 4 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bmp.width, bmp.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bmp.rgba.data());
  m[key] = tex;
  return tex;
}

// Clamps the point into the rectangle inset by r and tests whether it lies within r of that
// clamped point. With w = h = 100, r = 22 and the point (0.5, 0.5), the clamped point is (22, 22)
// and the squared distance is 924.5, above 484, so the point is outside. A central point clamps to
// itself, at distance 0.
bool insideRounded(double px, double py, double w, double h, double r) {
  double cx = px < r ? r : (px > w - r ? w - r : px);
  double cy = py < r ? r : (py > h - r ? h - r : py);
  double dx = px - cx, dy = py - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace

util::Result<Bitmap> decodePNG(std::span<const uint8_t> png) {
  // stb takes the length as an int, so data larger than INT_MAX is refused rather than truncated.
  if (png.empty() || png.size() > size_t(INT_MAX)) return util::fail("empty or oversized image data");
  const auto* data = reinterpret_cast<const stbi_uc*>(png.data());
  int len = int(png.size()), w = 0, h = 0, ch = 0;
  // Reads only the header dimensions, so an oversized image is refused before any pixels are
  // allocated.
  if (!stbi_info_from_memory(data, len, &w, &h, &ch)) return util::fail(stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
    return util::fail(util::format("image of %dx%d pixels is too large", w, h));
  // Requests 4 channels, so the output is RGBA whatever the source format; ch receives the
  // source's own channel count.
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &ch, 4);
  if (!px) return util::fail(stbi_failure_reason());
  // Copies the pixels into a vector the Bitmap owns, so the stb buffer can be freed at once.
  Bitmap b{w, h, std::vector<uint8_t>(px, px + size_t(w) * size_t(h) * 4)};
  stbi_image_free(px);
  return b;
}

util::Result<std::vector<uint8_t>> encodePNG(const Bitmap& bmp) {
  if (bmp.width <= 0 || bmp.height <= 0 || bmp.rgba.size() != size_t(bmp.width) * size_t(bmp.height) * 4)
    return util::fail("bad bitmap");
  std::vector<uint8_t> out;
  // The callback appends each encoded chunk to out; the row stride passed is width x 4.
  int ok = stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, bmp.width, bmp.height, 4, bmp.rgba.data(), bmp.width * 4);
  if (!ok || out.empty()) return util::fail("PNG encoder failed");
  return out;
}

void roundCorners(Bitmap& bmp) {
  const double w = bmp.width, h = bmp.height;
  // For a 256 px side, r = round(56.32) = 56.
  const double r = std::round(0.22 * std::min(w, h));
  for (int y = 0; y < bmp.height; ++y) {
    for (int x = 0; x < bmp.width; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          inside += insideRounded(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4, w, h, r);
      uint8_t& a = bmp.rgba[(size_t(y) * bmp.width + x) * 4 + 3];
      // Scales by inside/16, with +8 rounding to nearest: a = 255 with 8 points inside gives (2040
      // + 8) / 16 = 128.
      a = uint8_t((a * inside + 8) / 16);
    }
  }
}

std::span<const uint8_t> logoPNG(bool forLightBackground) {
  if (forLightBackground) return {logo_data::kLightPng, logo_data::kLightPngSize};
  return {logo_data::kDarkPng, logo_data::kDarkPngSize};
}

const Bitmap* logoBitmap(bool forLightBackground) {
  // tried records a failure as well, so each variant is decoded and its failure logged at most
  // once; later calls return null at once.
  static std::optional<Bitmap> decoded[2];
  static bool tried[2] = {false, false};
  int i = forLightBackground ? 1 : 0;
  if (!tried[i]) {
    tried[i] = true;
    auto b = decodePNG(logoPNG(forLightBackground));
    if (b) {
      decoded[i] = std::move(*b);
    } else {
      util::logf("logo 解码失败，界面将不显示标识: %v", b.error());
    }
  }
  return decoded[i] ? &*decoded[i] : nullptr;
}

const std::vector<uint8_t>& themeIconPNG(bool light) {
  static std::optional<std::vector<uint8_t>> icons[2];
  int i = light ? 1 : 0;
  // The fallback bytes are cached as well, so a failed decode or encode is logged only once per
  // theme.
  if (!icons[i]) {
    std::span<const uint8_t> stored = logoPNG(light);
    auto b = decodePNG(stored);
    if (!b) {
      util::logf("图标磨圆角失败，改用原图: %v", b.error());
      icons[i] = std::vector<uint8_t>(stored.begin(), stored.end());
    } else {
      roundCorners(*b);
      auto png = encodePNG(*b);
      if (!png) {
        util::logf("图标磨圆角后编码失败，改用原图: %v", png.error());
        icons[i] = std::vector<uint8_t>(stored.begin(), stored.end());
      } else {
        icons[i] = std::move(*png);
      }
    }
  }
  return *icons[i];
}

ui::Node logoImage(float size) {
  // A theme background brighter than 0.5 picks the variant made for light backgrounds.
  bool lightBg = ui::brightness(ui::theme().Background) > 0.5;
  const Bitmap* bmp = logoBitmap(lightBg);
  ui::Box b;
  b.width = size;
  b.height = size;
  // Without a bitmap, an empty box of the same size is returned, so the layout keeps its space.
  if (!bmp) return ui::box(b);
  return ui::leaf(
      b, [size](float) { return ui::Size{size, size}; },
      [bmp, lightBg, size](const ui::Rect& r) {
        // Uses the same 0.22 fraction as roundCorners: size 48 gives a radius of round(10.56) =
        // 11.
        float radius = std::round(0.22f * size);
        // Recording comes before the texture check, so a host without GL, where tex is 0, still
        // records the logo.
        if (ui::probe::recording())
          ui::probe::record({.id = "logo", .role = "image", .text = "", .rect = r, .fg = 0, .bg = 0, .border = 0,
                             .state = lightBg ? "light" : "dark"});
        GLuint tex = textureFor(lightBg, *bmp);
        if (!tex) return;
        ImGui::GetWindowDrawList()->AddImageRounded(
            reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h),
            ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE, radius);
      });
}

ui::Node logoCard(float size) {
  ui::Box b;
  b.width = size;
  b.height = size;
  // Centres the logo on both axes within the box.
  b.align = ui::Align::Center;
  b.justify = ui::Justify::Center;
  return ui::box(b, logoImage(size));
}

}  // namespace app

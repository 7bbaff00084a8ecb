// The window icon from PNG bytes. The header is read first so a damaged or huge image is refused
// before any pixels are decoded.
#include <climits>

#include "ui/window_state.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ui {
namespace {

// Window icons are at most a few hundred pixels; anything larger is not an icon.
constexpr int kMaxIconSide = 1024;

}  // namespace

util::Status setIcon(WindowId id, std::span<const uint8_t> png) {
  auto* w = hostimpl::findWindow(id);
  if (!w) return util::fail("no such window");
  if (png.empty() || png.size() > static_cast<size_t>(INT_MAX)) return util::fail("icon: empty or oversized data");
  int width = 0, height = 0, channels = 0;
  const auto* data = reinterpret_cast<const stbi_uc*>(png.data());
  int len = static_cast<int>(png.size());
  if (!stbi_info_from_memory(data, len, &width, &height, &channels))
    return util::fail(std::string("icon: ") + stbi_failure_reason());
  if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide)
    return util::fail("icon: " + std::to_string(width) + "x" + std::to_string(height) + " is not an icon size");
  stbi_uc* pixels = stbi_load_from_memory(data, len, &width, &height, &channels, 4);
  if (!pixels) return util::fail(std::string("icon: ") + stbi_failure_reason());
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    stbi_image_free(pixels);
    return util::fail(std::string("icon: ") + SDL_GetError());
  }
  SDL_SetWindowIcon(w->sdl, surface);  // SDL copies the pixels
  SDL_FreeSurface(surface);
  stbi_image_free(pixels);
  return {};
}

}  // namespace ui

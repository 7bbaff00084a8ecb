// The shared font atlas: a UI family and a monospace family found through fontconfig, each with a
// CJK fallback merged in, at the sizes asked for times the interface scale. Glyph ranges start as the
// catalog's characters plus common Chinese and grow with every code point met in drawn text; a missing
// glyph schedules a rebuild that the host runs between frames, never inside one. UI thread only.
// ImFont pointers are valid until the next rebuild: look fonts up each frame, never keep them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

struct ImFont;
struct ImFontAtlas;

namespace ui {

enum class FontKind { Ui, Mono };

struct FontSetup {
  std::string uiFamily = "DejaVu Sans";
  std::string monoFamily = "JetBrains Mono";
  std::string monoFallbackFamily = "DejaVu Sans Mono";
  std::string cjkFamily = "WenQuanYi Micro Hei";
  // Sizes in points before scaling; the first UI size is the default font.
  std::vector<float> uiSizes = {13};
  std::vector<float> monoSizes = {13};
  // The interface scale (uiFontSize / 13).
  float scale = 1;
};

namespace fonts {

struct FontFile {
  std::string path;
  int index = 0;  // face index inside a collection (.ttc)
};

// Finds the font file of a family through fontconfig; nullopt when the best match is another family.
std::optional<FontFile> findFontFile(std::string_view family);

// Replaces the setup and builds the atlas at once. Fails when no UI font file can be found.
util::Status configure(const FontSetup& setup);
const FontSetup& setup();
// The shared atlas (never null once configure succeeded).
ImFontAtlas* atlas();

// The font of that kind whose size is nearest to `size` (points before scaling), or the default UI
// font. Null before configure.
ImFont* font(FontKind kind, float size);
ImFont* defaultFont();

// Adds text whose characters must be in the atlas (the catalog's texts); schedules a rebuild when
// it brings new ones.
void addText(std::string_view utf8);
// Called by the widgets with text they draw: a code point not yet in the atlas schedules a rebuild.
// Code points above U+FFFF cannot be held by 16-bit ImWchar and draw the fallback glyph.
void noteText(std::string_view utf8);
// True when a rebuild is waiting for the end of the frame.
bool rebuildPending();
// Rebuilds the atlas when one is pending. Returns true when it did: the caller must upload the new
// texture for every context. Must not be called between NewFrame and Render.
bool rebuildIfNeeded();
// How many times the atlas has been built (tests watch it).
int buildCount();

}  // namespace fonts
}  // namespace ui

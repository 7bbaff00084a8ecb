// The shared font atlas: a UI family and a monospace family found through fontconfig, each with a
// CJK fallback merged in, at the sizes asked for times the interface scale. Glyph ranges are the
// catalog's characters, common Chinese and every code point met in drawn text. Rasterising thousands
// of CJK glyphs per size takes the better part of a second, so only Latin, symbols and the catalog's
// characters are built before the first frame; the rest is built into a new atlas on a worker and
// swapped in by the host between frames, never inside one. A few code points met in drawn or typed
// text are added to the current atlas in place between frames (font_patch.h), so they never wait
// for a full build. UI thread only.
// ImFont and ImFontAtlas pointers are valid until the next swap: look them up each frame.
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

// Whether common simplified Chinese is added (in the background) after the first frame. The test
// host skips it: its views only need the glyphs they draw.
enum class CommonChinese { Load, Skip };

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
  CommonChinese commonChinese = CommonChinese::Load;
};

namespace fonts {

struct FontFile {
  std::string path;
  int index = 0;  // face index inside a collection (.ttc)
};

// Finds the font file of a family through fontconfig; nullopt when the best match is another family.
std::optional<FontFile> findFontFile(std::string_view family);

// Replaces the setup and builds the first atlas at once (Latin, symbols, text from addText); what
// else was asked for follows on a worker. Fails only when the atlas cannot be built
// (a missing family falls back to another, at worst ImGui's built-in font). The host runs it on a
// worker beside SDL's start-up; nothing else may touch the fonts meanwhile.
util::Status configure(const FontSetup& setup);
const FontSetup& setup();
// The shared atlas (never null once configure succeeded).
ImFontAtlas* atlas();

// The font of that kind whose size is nearest to `size` (points before scaling), or the default UI
// font. Null before configure.
ImFont* font(FontKind kind, float size);
ImFont* defaultFont();

// Adds text whose characters must be in the atlas from the first frame on (the catalog's texts):
// call it before the host starts (or before configure). Added later, it schedules a rebuild.
void addText(std::string_view utf8);
// Called by the widgets with text they draw: a code point not yet in the atlas schedules a rebuild.
// Code points above U+FFFF cannot be held by 16-bit ImWchar and draw the fallback glyph.
void noteText(std::string_view utf8);
// The code points addText and noteText ask the atlas for, in the text's order: an invalid byte as
// U+FFFD, control characters and code points above U+FFFF left out. Any thread.
std::vector<char32_t> glyphCodePoints(std::string_view utf8);
// True when code points are waiting for a rebuild or a rebuild is in flight.
bool rebuildPending();

enum class RebuildWait { No, UntilDone };
// Between frames: swaps in a finished background build, adds a few code points met in drawn or
// typed text in place, and starts a background build for the rest. Returns true after a swap or an
// addition: the caller points every ImGui context at the new atlas
// (hostctx::refreshFonts) and uploads its texture. UntilDone waits for a build in flight (the test
// host, for deterministic frames). Refuses (false) inside a frame.
bool rebuildIfNeeded(RebuildWait wait = RebuildWait::No);
// Builds at once when text given to addText is not in the atlas yet. The host calls it after its
// ready callback, so the catalog's texts added there still draw right in the first frame. Returns
// true after a swap. Not inside a frame.
bool buildMissingEssentials();
// Waits for a build in flight and drops its result. The host and the test host call it when they
// end, so no font worker outlives the loop it posts to.
void waitForBuilds();
// How many atlases have been swapped in (tests and the host's texture upload watch it).
int buildCount();

}  // namespace fonts
}  // namespace ui

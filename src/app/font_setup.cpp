// The fonts a settings record asks for, rebuilding the shared atlas when they change, and the
// session's editor zoom (see app.h). The editor draws from the atlas's monospace face nearest its
// size, so its family and size are part of the font setup. UI thread only.
#include <algorithm>
#include <optional>

#include "app/app.h"
#include "ui/loop.h"
#include "util/log.h"

namespace app {
namespace {

constexpr float kMinEditorSize = 6, kMaxEditorSize = 72;

// The configured editor size with a zoom, kept in range.
float zoomedSize(const settings& s, float zoom) {
  return std::clamp(editorFontSize(s) + zoom, kMinEditorSize, kMaxEditorSize);
}

bool sameFaces(const ui::FontSetup& a, const ui::FontSetup& b) {
  return a.scale == b.scale && a.uiFamily == b.uiFamily && a.monoFamily == b.monoFamily &&
         a.monoSizes == b.monoSizes;
}

// The setup the next rebuild between frames builds; empty when none is waiting.
std::optional<ui::FontSetup>& latestFonts() {
  static std::optional<ui::FontSetup> setup;
  return setup;
}

}  // namespace

ui::FontSetup fontSetupFor(const settings& s) { return fontSetupFor(s, editorFontSize(s)); }

ui::FontSetup fontSetupFor(const settings& s, float editorSize) {
  ui::FontSetup fs;
  if (!s.UIFontFamily.empty()) fs.uiFamily = s.UIFontFamily;
  if (!s.FontFamily.empty()) fs.monoFamily = s.FontFamily;
  // The sizes the views ask for, so text is drawn from a face of its own size.
  fs.uiSizes = {13, 10, 11, 12, 15, 24, 34};
  fs.monoSizes = {13};
  if (editorSize != 13) fs.monoSizes.push_back(editorSize);
  fs.scale = interfaceScaleOf(s);
  return fs;
}

float App::editorTextSize() const { return zoomedSize(applied, editorZoom); }

void App::applyFonts(const settings& s) {
  if (!ui::fonts::atlas()) return;  // the host builds the first atlas from fontSetupFor
  const ui::FontSetup want = fontSetupFor(s, zoomedSize(s, editorZoom));
  // The rest of the current setup (the interface sizes) is kept.
  const ui::FontSetup& have = ui::fonts::setup();
  ui::FontSetup next = have;
  next.scale = want.scale;
  next.uiFamily = want.uiFamily;
  next.monoFamily = want.monoFamily;
  next.monoSizes = want.monoSizes;
  std::optional<ui::FontSetup>& latest = latestFonts();
  if (sameFaces(next, have)) {
    latest.reset();  // back to what the atlas holds: a rebuild still waiting has nothing to do
    return;
  }
  latest = std::move(next);
  // Built between frames. Changes made before it runs (keys pressed faster than frames) are built
  // once, the last.
  ui::post([] {
    std::optional<ui::FontSetup>& l = latestFonts();
    if (!l) return;
    const ui::FontSetup setup = std::move(*l);
    l.reset();
    if (auto st = ui::fonts::configure(setup); !st) util::logf("字体设置失败: %v", st.error());
  });
}

namespace {

// Sets the zoom so the editor size is `size` (kept in range) and redraws the editors with it.
void zoomTo(App& a, float size) {
  const float base = editorFontSize(a.applied);
  const float next = std::clamp(size, kMinEditorSize, kMaxEditorSize) - base;
  if (next == a.editorZoom) return;
  a.editorZoom = next;
  a.applyFonts(a.applied);
  a.services.events.settingsChanged.emit(a.applied, a.applied);
  ui::post({});
}

}  // namespace

void App::ZoomIn() { zoomTo(*this, editorTextSize() + 1); }
void App::ZoomOut() { zoomTo(*this, editorTextSize() - 1); }
void App::ZoomReset() { zoomTo(*this, editorFontSize(applied)); }

}  // namespace app

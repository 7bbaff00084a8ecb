// The minimap's geometry (see minimap_model.h).
#include "app/minimap/minimap_model.h"

#include <algorithm>
#include <cmath>

#include "util/strings.h"

namespace app::minimap {

std::optional<Geometry> geometry(const EditorView& v) {
  // A content height of 0 means the editor has not laid the text out yet: nothing to divide by.
  if (v.lines < 1 || v.height <= 0 || v.content <= 0) return std::nullopt;
  const float n = static_cast<float>(v.lines);
  const float lineH = v.content / n;
  // lineH * n is the content height again, so the map is left out whenever the editor is as tall
  // as the whole text.
  if (lineH > 0 && v.height >= lineH * n) return std::nullopt;
  Geometry g;
  // Three pixels per line, capped at the editor's height: 100 lines in a 600-pixel editor give
  // 300.
  g.drawHeight = std::min(3 * n, v.height);
  if (g.drawHeight < 10) return std::nullopt;
  g.visible = v.content > v.height ? v.height / v.content : 1;
  // Scroll 1600 of content 2000 gives 0.8, clamped to 0.75 when the editor shows a quarter, so the
  // marker stops at the map's end.
  g.start = std::clamp(v.scroll / v.content, 0.0f, std::max(0.0f, 1 - g.visible));
  g.markerHeight = std::max(3.0f, g.visible * g.drawHeight);
  return g;
}

Cells cells(int64_t a, int64_t b, float h) {
  Cells c;
  if (b <= a) return c;
  c.pitch = h / static_cast<float>(b - a);
  // 600 lines into 300 pixels give pitch 0.5 and every floor(1.5 / 0.5) + 1 = 4th line; from 1.5
  // pixels a line on, every line is drawn.
  c.every = c.pitch < 1.5f ? static_cast<int64_t>(std::floor(1.5f / c.pitch)) + 1 : 1;
  return c;
}

bool isCommentLine(std::string_view text) {
  const std::string_view t = util::trim(text);
  return t.starts_with("//") || t.starts_with("/*") || t.starts_with("*") || t.starts_with("#") || t.starts_with("--");
}

std::optional<Bar> bar(std::string_view text, int64_t line, int64_t a, float x, float y, float w, const Cells& c) {
  const std::string_view trimmed = util::trim(text);
  if (trimmed.empty()) return std::nullopt;
  float indent = 0;
  for (char ch : text) {
    if (ch == '\t')
      indent += 4;
    else if (ch == ' ')
      indent += 1;
    else
      break;
  }
  // Characters above U+007F are wide: a lead byte counts 2, continuation bytes nothing.
  float chars = 0;
  for (unsigned char ch : trimmed) chars += ch < 0x80 ? 1 : ch >= 0xC0 ? 2 : 0;
  Bar b;
  b.x = std::min(x + 3 + indent, x + w - 4);
  // As wide as the character count, never under 1.5 pixels nor closer than 3 pixels to the box's
  // right edge.
  b.w = std::max(1.5f, std::min(chars, x + w - 3 - b.x));
  b.h = std::max(1.0f, static_cast<float>(c.every) * c.pitch * 0.62f);
  b.y = y + c.pitch * static_cast<float>(line - a);
  b.comment = isCommentLine(trimmed);
  return b;
}

float gripAt(const EditorView& v, const Geometry& g, float y) {
  if (v.content <= 0) return g.markerHeight / 2;
  const float top = v.scroll / v.content * g.drawHeight;
  return y >= top && y <= top + g.markerHeight ? y - top : g.markerHeight / 2;
}

std::optional<float> scrollTo(const EditorView& v, const Geometry& g, float y, float grip) {
  const float range = v.content - v.height;
  if (g.drawHeight <= 0 || v.content <= 0 || range <= 0) return std::nullopt;
  // With draw height 300 and content 2000, a pointer at 150 held at grip 37.5 scrolls to 750,
  // clamped between 0 and content minus height.
  return std::clamp((y - grip) / g.drawHeight * v.content, 0.0f, range);
}

}  // namespace app::minimap

// Text, icons, buttons, icon buttons, check boxes, menu rows and tooltips, and the shared helpers
// of widgets_internal.h.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ui/anim.h"
#include "ui/icons.h"
#include "ui/loop.h"
#include "ui/loop_control.h"
#include "ui/probe.h"
#include "ui/widgets.h"
#include "ui/widgets_internal.h"
#include "util/utf8.h"

namespace ui {
namespace detail {

// A size of 0 takes the theme's size as it is; an explicit size is multiplied by the font setup's
// scale. For example, 12 at scale 1.5 gives 18 pixels.
float pixelSize(const TextStyle& style) {
  if (style.size <= 0) return theme().fontSize;
  return style.size * fonts::setup().scale;
}

ImFont* fontOf(const TextStyle& style) {
  // fonts::font wants an unscaled size, so the theme's size is divided by the scale. The 0.1 floor
  // stops a zero scale from dividing by zero. A null font falls back to ImGui's current one.
  float unscaled = style.size > 0 ? style.size : theme().fontSize / std::max(0.1f, fonts::setup().scale);
  ImFont* f = fonts::font(style.font, unscaled);
  return f ? f : ImGui::GetFont();
}

// ImGui reads invalid UTF-8 its own way (a cut character swallows the bytes after it, some bytes end
// the text), so outside text reaches it repaired: each invalid byte one U+FFFD, as everywhere else.
namespace {
// Returns s itself when it is valid UTF-8. Otherwise it returns a view into store, so the caller's
// store must outlive the result.
std::string_view repairedText(std::string_view s, std::string& store) {
  if (util::utf8::isValid(s)) return s;
  store = util::utf8::sanitize(s);
  return store;
}
}  // namespace

ImVec2 measureText(std::string_view text, const TextStyle& style, float wrapWidth) {
  std::string store;
  const std::string_view s = repairedText(text, store);
  ImFont* f = fontOf(style);
  float size = pixelSize(style);
  // A non-finite or non-positive width becomes 0, which ImGui treats as no wrapping.
  float wrap = std::isfinite(wrapWidth) && wrapWidth > 0 ? wrapWidth : 0;
  ImVec2 sz = f->CalcTextSizeA(size, FLT_MAX, wrap, s.data(), s.data() + s.size());
  // Empty text is still one line high, so empty labels keep their row height.
  if (s.empty()) sz.y = size;
  // Adds one pixel for the bold pass drawn 0.7 pixels to the right, then rounds both sides up to
  // whole pixels.
  if (style.weight == Weight::Bold) sz.x += 1;
  return ImVec2(std::ceil(sz.x), std::ceil(sz.y));
}

void drawText(ImDrawList* dl, ImVec2 pos, std::string_view text, const TextStyle& style, Color color,
              float wrapWidth, float maxWidth) {
  if (text.empty() || color.a == 0) return;
  std::string store;
  std::string_view s = repairedText(text, store);
  fonts::noteText(s);
  ImFont* f = fontOf(style);
  float size = pixelSize(style);
  float wrap = std::isfinite(wrapWidth) && wrapWidth > 0 ? wrapWidth : 0;
  std::string cut;
  // Ellipsis cutting applies only to unwrapped text with a finite width limit.
  if (wrap == 0 && style.overflow == Overflow::Ellipsis && std::isfinite(maxWidth)) {
    ImVec2 full = f->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size());
    if (full.x > maxWidth) {
      static const char kDots[] = "\xE2\x80\xA6";  // U+2026
      fonts::noteText(kDots);
      float dots = f->CalcTextSizeA(size, FLT_MAX, 0, kDots).x;
      // Keep whole characters while they fit, summing advances in one pass (outside text may be
      // long; measuring every prefix would be quadratic).
      const float scale = size / f->FontSize;
      float width = 0;
      size_t keep = 0;
      while (keep < s.size()) {
        const util::utf8::Decoded c = util::utf8::decode(s, keep);
        // Code points beyond the 16-bit range are measured with U+FFFD's advance.
        width += f->GetCharAdvance(ImWchar(c.cp < 0x10000 ? c.cp : 0xFFFD)) * scale;
        // For example, with maxWidth 100, dots 10 and characters 12 wide: seven characters give 84
        // + 10 = 94, which fits, but the eighth gives 106, so seven are kept.
        if (width + dots > maxWidth) break;
        keep += c.len;
      }
      // keep may be 0, in which case only the ellipsis is drawn.
      cut.assign(s.substr(0, keep));
      cut += kDots;
      s = cut;
    }
  }
  ImU32 col = packed(color);
  const char* b = s.data();
  const char* e = s.data() + s.size();
  dl->AddText(f, size, pos, col, b, e, wrap);
  // The atlas holds regular faces only: bold is a second pass a fraction of a pixel to the right.
  if (style.weight == Weight::Bold) dl->AddText(f, size, ImVec2(pos.x + 0.7f, pos.y), col, b, e, wrap);
}

// Pushing the id makes "##item" distinct per widget. The invisible button is at least one pixel
// each way, so a collapsed rectangle still makes an item.
ItemState interact(std::string_view id, const Rect& r, bool disabled) {
  ItemState st;
  ImGui::PushID(id.data(), id.data() + id.size());
  ImGui::SetCursorScreenPos(minOf(r));
  if (disabled) ImGui::BeginDisabled();
  st.id = ImGui::GetID("##item");
  st.clicked = ImGui::InvisibleButton("##item", ImVec2(std::max(r.w, 1.0f), std::max(r.h, 1.0f)));
  st.hovered = ImGui::IsItemHovered();
  st.held = ImGui::IsItemActive();
  if (disabled) {
    ImGui::EndDisabled();
    // A disabled item still takes part in ImGui's layout and IDs, but it never reports a click,
    // hover or hold.
    st.clicked = st.hovered = st.held = false;
  }
  ImGui::PopID();
  return st;
}

void record(std::string_view id, std::string_view role, std::string_view text, const Rect& r, Color fg,
            Color bg, Color border, std::string_view state) {
  // Nothing is copied or built unless the probe is recording.
  if (!probe::recording()) return;
  probe::Item it;
  it.id = std::string(id);
  it.role = std::string(role);
  it.text = std::string(text);
  it.rect = r;
  // Fully transparent colours are recorded as 0.
  it.fg = fg.a ? packed(fg) : 0;
  it.bg = bg.a ? packed(bg) : 0;
  it.border = border.a ? packed(border) : 0;
  it.state = std::string(state);
  probe::record(std::move(it));
}

}  // namespace detail

using namespace detail;

// ---- Text and icons --------------------------------------------------------------------------

Node text(std::string_view s, TextStyle style) {
  // The string is copied because the node's callbacks outlive the caller's view.
  std::string str(s);
  Node n;
  // Only single-line text with an ellipsis may be shrunk by layout, since it can cut itself to
  // fit.
  if (style.overflow == Overflow::Ellipsis && style.wrap == Wrap::None) n.box.shrink = 1;
  n.measure = [str, style](float maxW) {
    ImVec2 sz = measureText(str, style, style.wrap == Wrap::Words ? maxW : 0);
    return Size{sz.x, sz.y};
  };
  n.draw = [str, style](const Rect& r) {
    Color c = style.color.value_or(theme().Text);
    // Word wrapping uses the laid-out width, never less than one pixel.
    float wrap = style.wrap == Wrap::Words ? std::max(r.w, 1.0f) : 0;
    drawText(ImGui::GetWindowDrawList(), minOf(r), str, style, c, wrap, r.w);
    // The text doubles as the probe id, so equal texts share an id.
    record(str, "text", str, r, c);
  };
  return n;
}

Node icon(std::string_view name, float size, Color color) {
  std::string nm(name);
  Node n;
  n.box.width = size;
  n.box.height = size;
  n.measure = [size](float) { return Size{size, size}; };
  n.draw = [nm, color](const Rect& r) {
    drawIconNamed(ImGui::GetWindowDrawList(), nm, r, color);
    record(nm, "icon", nm, r, color);
  };
  return n;
}

// ---- Tooltips --------------------------------------------------------------------------------

void showTooltip(std::string_view s) {
  const Theme& t = theme();
  // Three style vars and two colours are pushed here and popped at the end, in matching counts.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 5));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, packed(t.Surface));
  ImGui::PushStyleColor(ImGuiCol_Border, packed(t.Border));
  ImGui::BeginTooltip();
  TextStyle st;
  st.size = 12;
  // Tooltip text is 12 pixels, wrapped at 420 pixels.
  ImVec2 sz = measureText(s, st, 420);
  ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::Dummy(sz);
  drawText(ImGui::GetWindowDrawList(), pos, s, st, t.Text, 420, sz.x);
  record(s, "tooltip", s, Rect{pos.x, pos.y, sz.x, sz.y}, t.Text, t.Surface, t.Border);
  ImGui::EndTooltip();
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(3);
}

void tooltipFor(std::string_view id, const Rect& area, std::string_view s) {
  // Maps each hovered id to the time hovering began. A frame count lower than the last seen means
  // a new ImGui context, whose ids are not comparable.
  static std::unordered_map<ImGuiID, double> since;
  static int lastFrame = -1;
  if (ImGui::GetFrameCount() < lastFrame) since.clear();  // a new ImGui context
  lastFrame = ImGui::GetFrameCount();
  if (s.empty()) return;
  ImGuiID key = ImGui::GetID(id.data(), id.data() + id.size());
  // The flag lets the tooltip appear even while another item is held.
  bool over = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
              ImGui::IsMouseHoveringRect(minOf(area), maxOf(area));
  if (!over) {
    // Leaving the area restarts the wait.
    since.erase(key);
    return;
  }
  double now = std::chrono::duration<double>(loop::now().time_since_epoch()).count();
  // try_emplace keeps the first hover time, and fresh is true only on the first frame of a hover.
  auto [it, fresh] = since.try_emplace(key, now);
  // The loop sleeps while the mouse rests: a timer wakes it when the tooltip is due.
  if (fresh) after(std::chrono::milliseconds(460), {});
  if (now - it->second >= 0.45) showTooltip(s);
}

// ---- Buttons ---------------------------------------------------------------------------------

namespace {

struct ButtonColors {
  Color bg, border, fg;
};

// Held beats hovered, and hovered beats the resting colour. Only Normal has a visible border;
// Danger fades its alpha instead of changing colour (0.9 when hovered, 0.78 when held).
ButtonColors buttonColors(ButtonKind kind, bool hovered, bool held) {
  const Theme& t = theme();
  switch (kind) {
    case ButtonKind::Primary:
      return {held ? t.AccentPressed : hovered ? t.AccentHover : t.Accent, {0, 0, 0, 0}, t.AccentText};
    case ButtonKind::Danger:
      return {withAlpha(t.Danger, held ? 0.78 : hovered ? 0.9 : 1.0), {0, 0, 0, 0}, t.AccentText};
    case ButtonKind::Ghost:
      return {held ? t.SurfacePressed : hovered ? t.SurfaceHover : Color{0, 0, 0, 0}, {0, 0, 0, 0}, t.Text};
    case ButtonKind::Normal:
      break;
  }
  return {held ? t.SurfacePressed : hovered ? t.SurfaceHover : t.Surface, t.Border, t.Text};
}

// Disabled parts are drawn at 45% of their alpha.
Color faded(Color c, bool disabled) { return disabled ? withAlpha(c, 0.45) : c; }

}  // namespace

Node button(std::string_view label, ButtonOptions opts, std::function<void()> onClick) {
  std::string lbl(label);
  if (opts.id.empty()) opts.id = lbl;
  Node n;
  n.key = opts.id;
  TextStyle ts;
  // A 16-pixel icon plus a 6-pixel gap before the label.
  float iconW = opts.icon.empty() ? 0 : 16 + 6;
  n.measure = [lbl, ts, opts, iconW](float) {
    ImVec2 sz = measureText(lbl, ts, 0);
    // 24 pixels of horizontal padding in total. For example, a 50-pixel label with an icon gives
    // 50 + 22 + 24 = 96, unless minWidth is larger.
    return Size{std::max(opts.minWidth, sz.x + iconW + 24), opts.height};
  };
  n.draw = [lbl, ts, opts, iconW, onClick = std::move(onClick)](const Rect& r) {
    ItemState st = interact(opts.id, r, opts.disabled);
    ButtonColors c = buttonColors(opts.kind, st.hovered, st.held);
    ImGui::PushID(opts.id.data(), opts.id.data() + opts.id.size());
    // The background eases toward the target colour over 120 ms, keyed by the button's id.
    Color bg = animateColor(ImGui::GetID("##bg"), c.bg, std::chrono::milliseconds(120));
    ImGui::PopID();
    bg = faded(bg, opts.disabled);
    Color fg = faded(c.fg, opts.disabled), border = faded(c.border, opts.disabled);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float radius = 6;
    // The ring sits 2 pixels outside the button's rectangle.
    if (opts.focusRing)
      dl->AddRect(ImVec2(r.x - 2, r.y - 2), ImVec2(r.x + r.w + 2, r.y + r.h + 2), packed(withAlpha(theme().Focus, 0.55)),
                  radius + 2, 0, 2);
    if (bg.a) dl->AddRectFilled(minOf(r), maxOf(r), packed(bg), radius);
    if (border.a) dl->AddRect(ImVec2(r.x + 0.5f, r.y + 0.5f), ImVec2(r.x + r.w - 0.5f, r.y + r.h - 0.5f), packed(border), radius);
    ImVec2 tsz = measureText(lbl, ts, 0);
    // Centres the icon and label together as one block, rounded to whole pixels.
    float x = std::round(r.x + (r.w - tsz.x - iconW) / 2), y = std::round(r.y + (r.h - tsz.y) / 2);
    if (!opts.icon.empty()) {
      drawIconNamed(dl, opts.icon, Rect{x, r.y + (r.h - 16) / 2, 16, 16}, fg);
      x += iconW;
    }
    drawText(dl, ImVec2(x, y), lbl, ts, fg, 0, r.w);
    std::string state = opts.disabled ? "disabled" : opts.focusRing ? "focused" : "";
    record(opts.id, "button", lbl, r, fg, bg, border, state);
    if (!opts.tooltip.empty()) tooltipFor(opts.id, r, opts.tooltip);
    // The click runs after drawing and recording, so the probe already holds the item when the
    // callback changes state.
    if (st.clicked && onClick) onClick();
  };
  return n;
}

Node iconButton(IconButtonOptions opts, std::function<void()> onClick) {
  // The default id is the icon name, or "icon:label" when there is a label.
  if (opts.id.empty()) opts.id = opts.label.empty() ? opts.icon : opts.icon + ":" + opts.label;
  Node n;
  n.key = opts.id;
  TextStyle ts;
  n.measure = [opts, ts](float) {
    float w = opts.iconSize, h = opts.iconSize;
    if (!opts.label.empty()) {
      ImVec2 sz = measureText(opts.label, ts, 0);
      w += 5 + sz.x;
      h = std::max(h, sz.y);
    }
    return Size{w + opts.padding.horizontal(), h + opts.padding.vertical()};
  };
  n.draw = [opts, ts, onClick = std::move(onClick)](const Rect& r) {
    const Theme& t = theme();
    ItemState st = interact(opts.id, r, opts.disabled);
    Color target = st.held      ? opts.pressedBackground.value_or(t.SurfacePressed)
                   : st.hovered ? opts.hoverBackground.value_or(t.SurfaceHover)
                                : Color{0, 0, 0, 0};
    ImGui::PushID(opts.id.data(), opts.id.data() + opts.id.size());
    Color bg = animateColor(ImGui::GetID("##bg"), target, std::chrono::milliseconds(120));
    // The content scale eases to 0.92 while held and back to 1 over 90 ms.
    float scale = animate(ImGui::GetID("##scale"), st.held ? 0.92f : 1.0f, std::chrono::milliseconds(90));
    ImGui::PopID();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (bg.a) dl->AddRectFilled(minOf(r), maxOf(r), packed(bg), opts.radius);
    Color fg = faded(opts.color.value_or(t.Text), opts.disabled);
    // hoverColor replaces the content colour only on an enabled button that is hovered or held.
    if (opts.hoverColor && !opts.disabled && (st.hovered || st.held)) fg = *opts.hoverColor;
    // Content scales around the button's centre while pressed.
    float cx = r.centerX(), cy = r.centerY();
    Rect inner{r.x + opts.padding.left, r.y + opts.padding.top, r.w - opts.padding.horizontal(),
               r.h - opts.padding.vertical()};
    // Moves a point toward the centre by the scale. For example, centre 20, x 10 and scale 0.92
    // give 20 − 9.2 = 10.8.
    auto scaled = [&](float x, float y) { return ImVec2(cx + (x - cx) * scale, cy + (y - cy) * scale); };
    float iy = inner.y + (inner.h - opts.iconSize) / 2;
    ImVec2 ip = scaled(inner.x, iy);
    drawIconNamed(dl, opts.icon, Rect{ip.x, ip.y, opts.iconSize * scale, opts.iconSize * scale}, fg);
    if (!opts.label.empty()) {
      TextStyle lts = ts;
      // The label's size scales with the press, starting from the same unscaled base size that
      // fontOf uses.
      lts.size = (ts.size > 0 ? ts.size : t.fontSize / std::max(0.1f, fonts::setup().scale)) * scale;
      // Measured unscaled, so the label's vertical placement ignores the press scale.
      ImVec2 sz = measureText(opts.label, ts, 0);
      ImVec2 tp = scaled(inner.x + opts.iconSize + 5, inner.y + (inner.h - sz.y) / 2);
      drawText(dl, ImVec2(std::round(tp.x), std::round(tp.y)), opts.label, lts, fg, 0, kUnbounded);
    }
    record(opts.id, "button", opts.label.empty() ? opts.icon : opts.label, r, fg, bg, {},
           opts.disabled ? "disabled" : "");
    if (!opts.tooltip.empty()) tooltipFor(opts.id, r, opts.tooltip);
    if (st.clicked && onClick) onClick();
  };
  return n;
}

Node checkbox(std::string_view label, bool* value, CheckboxOptions opts, std::function<void(bool)> onChange) {
  std::string lbl(label);
  if (opts.id.empty()) opts.id = lbl;
  Node n;
  n.key = opts.id;
  TextStyle ts;
  n.measure = [lbl, ts](float) {
    ImVec2 sz = measureText(lbl, ts, 0);
    return Size{16 + (lbl.empty() ? 0 : 8 + sz.x), std::max(16.0f, sz.y)};
  };
  n.draw = [lbl, ts, value, opts, onChange = std::move(onChange)](const Rect& r) {
    const Theme& t = theme();
    ItemState st = interact(opts.id, r, opts.disabled);
    // The toggle happens before drawing, so the box shows the new state in the same frame. A null
    // value never toggles and draws unchecked.
    if (st.clicked && value) {
      *value = !*value;
      if (onChange) onChange(*value);
    }
    bool on = value && *value;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    Rect b{r.x, std::round(r.y + (r.h - 16) / 2), 16, 16};
    Color fill = on ? (st.hovered ? t.AccentHover : t.Accent) : (st.hovered ? t.SurfaceHover : t.Surface);
    fill = faded(fill, opts.disabled);
    dl->AddRectFilled(minOf(b), maxOf(b), packed(fill), 4);
    // The outline is drawn only when unchecked. A checked box is solid accent with a check mark.
    if (!on) dl->AddRect(ImVec2(b.x + 0.5f, b.y + 0.5f), ImVec2(b.x + b.w - 0.5f, b.y + b.h - 0.5f),
                         packed(faded(st.hovered ? t.Accent : t.Border, opts.disabled)), 4, 0, 1);
    if (on) drawIconNamed(dl, "check", Rect{b.x + 1, b.y + 1, 14, 14}, t.AccentText, {.stroke = 2.6f});
    Color fg = faded(t.Text, opts.disabled);
    ImVec2 sz = measureText(lbl, ts, 0);
    drawText(dl, ImVec2(r.x + 16 + 8, std::round(r.y + (r.h - sz.y) / 2)), lbl, ts, fg, 0, kUnbounded);
    std::string state = on ? "checked" : "";
    // A disabled checked box records "checked disabled".
    if (opts.disabled) state += state.empty() ? "disabled" : " disabled";
    record(opts.id, "checkbox", lbl, r, fg, fill, {}, state);
  };
  return n;
}

// ---- Menu rows -------------------------------------------------------------------------------

Node menuItem(std::string_view label, MenuItemOptions opts, std::function<void()> onClick) {
  std::string lbl(label);
  if (opts.id.empty()) opts.id = lbl;
  Node n;
  n.key = opts.id;
  n.box.alignSelf = Align::Stretch;
  TextStyle ts;
  TextStyle sc;
  sc.size = 12;
  n.measure = [lbl, opts, ts, sc](float) {
    // 8 pixels of left padding, a 16-pixel icon column, an 8-pixel gap, the label, and 8 pixels on
    // the right. A shortcut adds a 24-pixel gap plus its width.
    float w = 8 + 16 + 8 + measureText(lbl, ts, 0).x + 8;
    if (!opts.shortcut.empty()) w += 24 + measureText(opts.shortcut, sc, 0).x;
    return Size{w, 26};
  };
  n.draw = [lbl, opts, ts, sc, onClick = std::move(onClick)](const Rect& r) {
    const Theme& t = theme();
    ItemState st = interact(opts.id, r, opts.disabled);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    Color bg = st.held ? t.SurfacePressed : st.hovered ? t.SurfaceHover : Color{0, 0, 0, 0};
    if (bg.a) dl->AddRectFilled(minOf(r), maxOf(r), packed(bg), 4);
    Color fg = faded(opts.danger ? t.Danger : t.Text, opts.disabled);
    Rect ic{r.x + 8, r.y + (r.h - 16) / 2, 16, 16};
    // The check mark takes the icon column in place of the row's icon.
    if (opts.checked) drawIconNamed(dl, "check", ic, t.Accent);
    else if (!opts.icon.empty()) drawIconNamed(dl, opts.icon, ic, faded(t.TextMuted, opts.disabled));
    ImVec2 sz = measureText(lbl, ts, 0);
    drawText(dl, ImVec2(r.x + 32, std::round(r.y + (r.h - sz.y) / 2)), lbl, ts, fg, 0, kUnbounded);
    if (!opts.shortcut.empty()) {
      ImVec2 ssz = measureText(opts.shortcut, sc, 0);
      drawText(dl, ImVec2(r.x + r.w - 8 - ssz.x, std::round(r.y + (r.h - ssz.y) / 2)), opts.shortcut, sc,
               faded(t.TextMuted, opts.disabled), 0, kUnbounded);
    }
    std::string state = opts.disabled ? "disabled" : opts.checked ? "checked" : "";
    record(opts.id, "menuitem", lbl, r, fg, bg, {}, state);
    if (st.clicked && onClick) onClick();
  };
  return n;
}

Node separator(float space) {
  Node n;
  n.box.alignSelf = Align::Stretch;
  // Height is the rule plus space above and below. For example, space 4 gives 9, with the rule 4
  // pixels down.
  n.measure = [space](float) { return Size{1, 1 + 2 * space}; };
  n.draw = [space](const Rect& r) {
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.x, r.y + space), ImVec2(r.x + r.w, r.y + space + 1),
                                              packed(theme().Border));
  };
  return n;
}

void renderFill(Node& root) {
  // The tree fills the region from ImGui's current cursor to the end of the available content
  // area.
  ImVec2 p = ImGui::GetCursorScreenPos(), a = ImGui::GetContentRegionAvail();
  render(root, Rect{p.x, p.y, a.x, a.y});
}

}  // namespace ui

// The toolkit's widgets as layout nodes: text, icons, buttons, icon buttons, check boxes, scroll
// areas, virtual lists, tooltips and pop-up menu rows, plus the layers drawn above a view (modal
// layers and overlays that report Escape and outside clicks). Interactive nodes take a callback
// that runs while the tree is drawn, in the frame the click happened. Pointers a node captures
// must outlive the render() call that draws it. Outside text is only ever drawn as text, never
// used as a label or a format string. UI thread only. Called by dialogs and the app's views.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/style.h"

namespace ui {

// ---- Text ------------------------------------------------------------------------------------

enum class Weight { Regular, Bold };
enum class Wrap { None, Words };
enum class Overflow { Clip, Ellipsis };

struct TextStyle {
  float size = 0;              // pixels; 0 is the theme's base size
  std::optional<Color> color{};  // default: the theme's Text
  FontKind font = FontKind::Ui;
  Weight weight = Weight::Regular;
  Wrap wrap = Wrap::None;
  Overflow overflow = Overflow::Clip;  // single-line text wider than its box
};

Node text(std::string_view s, TextStyle style = {});

// ---- Icons -----------------------------------------------------------------------------------

// A named line icon in a size x size box; an unknown name is an empty box of that size.
Node icon(std::string_view name, float size, Color color);

// ---- Buttons ---------------------------------------------------------------------------------

enum class ButtonKind { Normal, Primary, Danger, Ghost };

struct ButtonOptions {
  ButtonKind kind = ButtonKind::Normal;
  bool disabled = false;
  std::string id{};       // probe and ImGui id; default: the label
  std::string icon{};     // optional leading icon
  std::string tooltip{};  // shown after hovering a moment
  float minWidth = 0;
  float height = 28;
  // Draws a focus ring: the button Enter presses (a dialog's focused button); probe state "focused".
  bool focusRing = false;
};

Node button(std::string_view label, ButtonOptions opts, std::function<void()> onClick);

struct IconButtonOptions {
  std::string icon{};
  std::string label{};    // optional text after the icon
  std::string tooltip{};  // optional
  std::optional<Color> color{};  // icon and label colour; default: the theme's Text
  float iconSize = 16;
  Insets padding = Insets::xy(5, 2);
  float radius = 4;
  bool disabled = false;
  std::string id{};  // default: the icon name and label
  // Replacements for the theme's hover and pressed backgrounds and for the content colour while
  // hovered or pressed (a window's close button turns red with a white cross).
  std::optional<Color> hoverBackground{}, pressedBackground{}, hoverColor{};
};

// A small button: the background animates (120 ms) to SurfacePressed while pressed and
// SurfaceHover while hovered (or the replacements given), and the content shrinks to 0.92 while
// pressed (90 ms).
Node iconButton(IconButtonOptions opts, std::function<void()> onClick);

struct CheckboxOptions {
  std::string id{};  // default: the label
  bool disabled = false;
};

// Toggles *value on click and then calls onChange (may be empty).
Node checkbox(std::string_view label, bool* value, CheckboxOptions opts = {},
              std::function<void(bool)> onChange = {});

// ---- Scrolling -------------------------------------------------------------------------------

struct ScrollOptions {
  std::string id = "scroll";
  bool horizontal = false;  // also scroll sideways
};

// A box whose content is laid out at its natural height (and width when horizontal) and scrolled.
// Give it a size or grow, or it is as high as its content; it shrinks first when space is short.
Node scrollArea(Box box, Node content, ScrollOptions opts = {});

struct VirtualListOptions {
  std::string id = "list";
  int count = 0;
  float rowHeight = 22;
  // Draws row `index` into its rectangle (window coordinates). Only visible rows are drawn.
  std::function<void(int index, const Rect& row)> drawRow{};
  // Keeps this row in view (for keyboard selection); -1 for none.
  int scrollTo = -1;
};

Node virtualList(Box box, VirtualListOptions opts);

// ---- Tooltips and menus ----------------------------------------------------------------------

// Draws a tooltip box with the text at the mouse, now (call it while hovering something).
void showTooltip(std::string_view text);
// Shows the tooltip when the mouse has rested on `area` for a moment in the current window.
void tooltipFor(std::string_view id, const Rect& area, std::string_view text);

struct MenuItemOptions {
  std::string icon{};
  std::string shortcut{};  // drawn muted at the right
  bool disabled = false;
  bool checked = false;  // a check mark in the icon column
  bool danger = false;
  std::string id{};
};

// One row of a pop-up menu: full width, hover background, icon column, label, shortcut.
Node menuItem(std::string_view label, MenuItemOptions opts, std::function<void()> onClick);
// A 1-pixel rule across a menu or dialog with `space` pixels above and below.
Node separator(float space = 4);

// ---- Layers ----------------------------------------------------------------------------------

enum class LayerEvent { None, Escape, OutsideClick };
// Whether a click outside a modal layer's card closes it or is only reported.
enum class OutsideClick { Dismiss, Report };

struct ModalOptions {
  float width = 420;
  float height = 0;  // 0: as high as the content
  // Dimming of everything behind the layer.
  Color dim{0, 0, 0, 110};
  // The layer's card (background, border, radius, shadow); padding comes from the content.
  bool card = true;
  OutsideClick outsideClick = OutsideClick::Dismiss;
  // The card's distance from the window's top; below 0 it is centred vertically.
  float top = -1;
};

// A modal layer bound to *shown: while it is true the content is drawn centred above everything
// and input below is blocked. Escape or a click outside the card clears *shown and is returned
// once; the caller may set *shown again to keep the layer (it reappears next frame). With
// OutsideClick::Report an outside click is returned but leaves the layer shown.
LayerEvent modalLayer(std::string_view id, bool* shown, Node content, ModalOptions opts = {});

// Whether a layer takes clicks outside its card (menus) or lets them through to what lies below
// (a completion list beside the text being typed). Either way the click is reported.
enum class OutsideClicks { Take, PassThrough };

struct OverlayOptions {
  float x = 0, y = 0;  // top-left in window coordinates; moved to stay inside the window
  float width = 0;     // 0: the content's own width
  float maxHeight = 0;  // 0: no limit
  bool card = true;
  OutsideClicks outsideClicks = OutsideClicks::Take;
};

// A non-modal layer above the view (menus, completion lists) bound to *open; it does not take the
// keyboard. Escape or a click outside closes it (clears *open) and is reported; the outside click
// is taken by the layer unless opts.outsideClicks lets it through.
LayerEvent overlay(std::string_view id, bool* open, Node content, OverlayOptions opts = {});

// True while drawing the content of the top layer (no other layer above it): key handling of a
// layer's content (Enter for a default button) asks this first.
bool layerOnTop();

// Lays a tree out at the top-left of the current window's content region filling it, and draws it.
void renderFill(Node& root);

}  // namespace ui

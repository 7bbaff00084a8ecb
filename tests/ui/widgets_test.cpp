// Widgets and layers through the test host: modal layers and overlays report Escape and clicks
// outside (only the top layer hears them), buttons and check boxes act once per click and not when
// disabled, hover animations reach their colour on the test clock, virtual lists draw only what is
// visible, text fields edit and submit, and outside text is drawn as it is.
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <string>

#include "ui/probe.h"
#include "ui/style.h"
#include "ui/testhost.h"
#include "ui/textfield.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

Node card(const char* label) {
  return column({.padding = Insets::all(20)}, {text(label)});
}

TEST(ModalLayer, ReportsEscapeAndOutsideClicks) {
  TestHost host;
  bool shown = true;
  LayerEvent last = LayerEvent::None;
  int events = 0;
  ModalOptions mo;
  mo.width = 300;
  host.setView([&] {
    LayerEvent ev = modalLayer("m", &shown, card("Inside the card"), mo);
    if (ev != LayerEvent::None) {
      last = ev;
      ++events;
    }
  });
  host.frame();
  const probe::Item* c = probe::findRole("modal", "");
  ASSERT_NE(c, nullptr);
  Rect r = c->rect;
  EXPECT_EQ(r.w, 300);
  EXPECT_FLOAT_EQ(r.centerX(), 640);  // centred in the 1280-wide display

  host.click(r.centerX(), r.centerY());  // inside: nothing
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(shown);

  host.click(10, 10);  // outside
  EXPECT_EQ(last, LayerEvent::OutsideClick);
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(shown);
  host.frame();
  EXPECT_EQ(probe::findRole("modal", ""), nullptr);

  shown = true;  // the owner keeps it: it comes back
  host.frame();
  ASSERT_NE(probe::findRole("modal", ""), nullptr);
  host.press("Escape");
  EXPECT_EQ(last, LayerEvent::Escape);
  EXPECT_EQ(events, 2);
  EXPECT_FALSE(shown);

  // Report mode: the click is reported but the layer stays.
  shown = true;
  mo.outsideClick = OutsideClick::Report;
  host.frame();
  host.click(10, 10);
  EXPECT_EQ(last, LayerEvent::OutsideClick);
  EXPECT_EQ(events, 3);
  EXPECT_TRUE(shown);
}

TEST(ModalLayer, OnlyTheTopLayerHearsEscape) {
  TestHost host;
  bool modal = true, menu = false;
  LayerEvent modalEv = LayerEvent::None, menuEv = LayerEvent::None;
  host.setView([&] {
    Node content = column({.padding = Insets::all(20)},
                          {button("Open menu", {}, [&] { menu = true; })});
    LayerEvent e = modalLayer("m", &modal, std::move(content));
    if (e != LayerEvent::None) modalEv = e;
    // An overlay opened from inside the modal stacks above it.
    if (modal) {
      ImGui::PushID("inside");
      e = overlay("menu", &menu, column({}, {menuItem("Copy", {}, [] {})}), {.x = 100, .y = 100});
      ImGui::PopID();
      if (e != LayerEvent::None) menuEv = e;
    }
  });
  host.frame();
  ASSERT_TRUE(host.clickText("Open menu"));
  host.frame();
  ASSERT_NE(probe::findRole("menuitem", "Copy"), nullptr);
  host.press("Escape");
  EXPECT_EQ(menuEv, LayerEvent::Escape);
  EXPECT_EQ(modalEv, LayerEvent::None);
  EXPECT_TRUE(modal);
  EXPECT_FALSE(menu);
  host.press("Escape");
  EXPECT_EQ(modalEv, LayerEvent::Escape);
}

TEST(Overlay, ClosesOnOutsideClickAndKeepsInsideClicks) {
  TestHost host;
  bool open = true;
  int copies = 0;
  LayerEvent ev = LayerEvent::None;
  host.setView([&] {
    LayerEvent e = overlay("menu", &open,
                           column({.align = Align::Stretch}, {menuItem("Copy", {.shortcut = "Ctrl+C"}, [&] { ++copies; }),
                                                              menuItem("Paste", {.disabled = true}, [&] { copies += 100; })}),
                           {.x = 1250, .y = 780, .width = 200});
    if (e != LayerEvent::None) ev = e;
  });
  host.frame();
  const probe::Item* o = probe::findRole("overlay", "");
  ASSERT_NE(o, nullptr);
  // Moved back inside the display.
  EXPECT_LE(o->rect.x + o->rect.w, 1280);
  EXPECT_LE(o->rect.y + o->rect.h, 800);
  ASSERT_TRUE(host.clickText("Copy"));
  ASSERT_TRUE(host.clickText("Paste"));
  EXPECT_EQ(copies, 1);
  EXPECT_TRUE(open);
  host.click(20, 20);
  host.frame();
  EXPECT_EQ(ev, LayerEvent::OutsideClick);
  EXPECT_FALSE(open);
  EXPECT_EQ(probe::findRole("overlay", ""), nullptr);
}

TEST(Overlay, OutsideClicksTakenOrPassedThrough) {
  for (OutsideClicks mode : {OutsideClicks::Take, OutsideClicks::PassThrough}) {
    SCOPED_TRACE(mode == OutsideClicks::Take ? "take" : "pass through");
    TestHost host;
    bool open = true;
    int below = 0;
    LayerEvent ev = LayerEvent::None;
    host.setView([&] {
      Node root = column({.padding = Insets::all(10)}, {button("Below", {}, [&] { ++below; })});
      renderFill(root);
      OverlayOptions oo;
      oo.x = 400;
      oo.y = 300;
      oo.outsideClicks = mode;
      LayerEvent e = overlay("list", &open, column({}, {menuItem("Item", {}, [] {})}), oo);
      if (e != LayerEvent::None) ev = e;
    });
    host.frame();
    ASSERT_TRUE(host.clickText("Below"));
    EXPECT_EQ(ev, LayerEvent::OutsideClick);
    EXPECT_FALSE(open);
    EXPECT_EQ(below, mode == OutsideClicks::Take ? 0 : 1);
  }
}

TEST(Widgets, ButtonsAndCheckboxesActOncePerClickAndNotWhenDisabled) {
  TestHost host;
  int saves = 0, disabledClicks = 0, changes = 0;
  bool wrap = false, locked = true;
  host.setView([&] {
    Node root = column({.gap = 8, .padding = Insets::all(10)},
                       {button("Save", {}, [&] { ++saves; }), button("Nope", {.disabled = true}, [&] { ++disabledClicks; }),
                        checkbox("Wrap", &wrap, {}, [&](bool) { ++changes; }),
                        checkbox("Locked", &locked, {.disabled = true})});
    renderFill(root);
  });
  host.frame();
  ASSERT_TRUE(host.clickText("Save"));
  ASSERT_TRUE(host.clickText("Nope"));
  ASSERT_TRUE(host.clickText("Wrap"));
  ASSERT_TRUE(host.clickText("Locked"));
  host.frame();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(disabledClicks, 0);
  EXPECT_TRUE(wrap);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(locked);
  EXPECT_EQ(probe::findRole("checkbox", "Wrap")->state, "checked");
  EXPECT_EQ(probe::findRole("button", "Nope")->state, "disabled");
}

TEST(Widgets, IconButtonHoverColourAnimatesOnTheClock) {
  TestHost host;
  setTheme(builtinDarkTheme());
  host.setView([&] {
    Node root = row({.padding = Insets::all(10)}, {iconButton({.icon = "run", .tooltip = "Run the program"}, [] {})});
    renderFill(root);
  });
  host.frame();
  const probe::Item* b = probe::findRole("button", "run");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->bg, 0u);  // no background at rest
  Rect r = b->rect;
  host.moveMouse(r.centerX(), r.centerY());
  host.frame();
  uint32_t partway = probe::findRole("button", "run")->bg;
  host.advance(200ms);
  EXPECT_EQ(probe::findRole("button", "run")->bg, packed(theme().SurfaceHover));
  EXPECT_NE(partway, packed(theme().SurfaceHover));  // it faded in, it did not jump
  // Resting on it shows the tooltip.
  host.advance(600ms);
  EXPECT_NE(probe::findRole("tooltip", "Run the program"), nullptr);
}

TEST(Widgets, VirtualListDrawsOnlyVisibleRows) {
  TestHost host;
  int drawn = 0, first = -1;
  host.setView([&] {
    VirtualListOptions lo;
    lo.count = 100000;
    lo.rowHeight = 20;
    lo.drawRow = [&](int i, const Rect&) {
      if (first < 0) first = i;
      ++drawn;
    };
    Node root = column({.align = Align::Stretch}, {virtualList({.height = 200}, lo)});
    renderFill(root);
  });
  host.frame();
  EXPECT_GT(drawn, 5);
  EXPECT_LT(drawn, 20);
  EXPECT_EQ(first, 0);
  host.moveMouse(50, 100);
  host.wheel(-50);
  host.frame();  // the scroll applies from the frame after the wheel
  drawn = 0;
  first = -1;
  host.frame();
  EXPECT_GT(first, 0);
  EXPECT_LT(drawn, 20);
}

TEST(Widgets, TextFieldEditsAndSubmits) {
  TestHost host;
  std::string value = "ab";
  int submits = 0;
  std::string seen;
  host.setView([&] {
    TextFieldOptions fo;
    fo.id = "name";
    fo.onSubmit = [&] { ++submits; };
    fo.onChange = [&](const std::string& v) { seen = v; };
    Node root = column({.padding = Insets::all(10)}, {textField(&value, fo)});
    renderFill(root);
  });
  host.frame();
  const probe::Item* f = probe::findRole("input", "ab");
  ASSERT_NE(f, nullptr);
  const Rect field = f->rect;  // items live only until the next frame
  host.click(field.centerX(), field.centerY());
  host.press("End");
  host.type("c中");
  host.frame();
  EXPECT_EQ(value, "abc中");
  EXPECT_EQ(seen, "abc中");
  EXPECT_EQ(probe::findId("name")->state, "focused");
  // An input method's pre-edit is drawn at the caret, after the text.
  setImeComposition("zhong");
  host.frame();
  const probe::Item* pre = probe::findRole("preedit", "zhong");
  ASSERT_NE(pre, nullptr);
  EXPECT_GT(pre->rect.x, field.x + 20);
  setImeComposition({});
  host.press("Enter");
  EXPECT_EQ(submits, 1);
}

TEST(Widgets, OutsideTextIsDrawnAsItIs) {
  TestHost host;
  const std::string hostile = "%s %d %n %%  ##id ###x";
  host.frame([&] {
    Node root = column({}, {text(hostile), button(hostile, {}, [] {})});
    renderFill(root);
  });
  EXPECT_NE(probe::findRole("text", hostile), nullptr);
  EXPECT_NE(probe::findRole("button", hostile), nullptr);
  // A huge single line (a minified file's path or an output line) is cut to its box, not measured
  // prefix by prefix.
  const std::string huge(1 << 20, 'x');
  TextStyle cut;
  cut.overflow = Overflow::Ellipsis;
  host.frame([&] {
    Node root = row({}, {box({.width = 200}, text(huge, cut))});
    renderFill(root);
  });
  const probe::Item* t = probe::findRole("text", huge);
  ASSERT_NE(t, nullptr);
  EXPECT_LE(t->rect.w, 200);
}

}  // namespace
}  // namespace ui

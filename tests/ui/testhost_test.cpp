// The test host drives a tiny view with a simulated mouse and keyboard, and the probe sees what each
// frame drew. The view records its own items here; the toolkit's widgets do it for real views.
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <string>

#include "ui/clipboard.h"
#include "ui/loop.h"
#include "ui/probe.h"
#include "ui/testhost.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

// Turns ImGui's last-item corners into the probe's x, y, w, h; it must be called right after the
// item, because the next item replaces ImGui's last-item state.
Rect lastItemRect() {
  ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

// A button, a text field, a drag handle and a few key reactions.
struct TinyView {
  int saves = 0, clicks = 0, doubleClicks = 0, escapes = 0, enters = 0, rightClicks = 0;
  // InputText keeps the buffer NUL-terminated, so at most 63 bytes of text fit.
  char field[64] = "";
  ImVec2 dragged{0, 0};
  float wheel = 0;
  std::string status = "idle";

  void draw() {
    // Fixed positions let the tests use plain coordinates: the handle covers 300 to 340 by 100 to
    // 140, so the drag from 320,120 starts on it.
    ImGui::SetCursorPos(ImVec2(20, 20));
    if (ImGui::Button("Save##save")) ++clicks;
    // Asked right after Button, so it refers to that button; a right click does not fire Button,
    // which is why clicks stays 1 in the test.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) ++rightClicks;
    probe::record({.id = "save", .role = "button", .text = "Save", .rect = lastItemRect()});

    ImGui::SetCursorPos(ImVec2(20, 60));
    ImGui::SetNextItemWidth(200);
    ImGui::InputText("##field", field, sizeof field);
    probe::record({.id = "field", .role = "input", .text = field, .rect = lastItemRect()});

    ImGui::SetCursorPos(ImVec2(300, 100));
    ImGui::InvisibleButton("##handle", ImVec2(40, 40));
    // Read only while the handle is held, so after the drag from 320,120 to 380,150 the last delta
    // seen is 60,30.
    if (ImGui::IsItemActive()) dragged = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left);
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) ++doubleClicks;
    // The wheel counts only while the pointer is over the handle, which is why the test moves the
    // mouse there before scrolling.
    if (ImGui::IsItemHovered()) wheel += ImGui::GetIO().MouseWheel;
    probe::record({.id = "handle", .role = "handle", .text = "", .rect = lastItemRect()});

    const ImGuiIO& io = ImGui::GetIO();
    // Repeat is off, so a held key counts once however many frames the host keeps it down.
    if (io.KeyCtrl && ImGui::IsKeyPressed(SDL_SCANCODE_S, false)) ++saves;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) ++escapes;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)) ++enters;

    ImGui::SetCursorPos(ImVec2(20, 200));
    ImGui::TextUnformatted(status.c_str());
    probe::record({.id = "status", .role = "text", .text = status, .rect = lastItemRect(), .fg = 0xffffffff});
  }
};

TEST(TestHost, ClicksTypesAndDragsThroughAView) {
  TestHost host;
  TinyView v;
  host.frame([&] { v.draw(); });
  const probe::Item* save = probe::findText("Save");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->role, "button");
  EXPECT_GT(save->rect.w, 0);

  ASSERT_TRUE(host.clickText("Save"));
  EXPECT_EQ(v.clicks, 1);
  EXPECT_FALSE(host.clickText("No such item"));
  host.click(save->rect.centerX(), save->rect.centerY(), MouseButton::Right);
  EXPECT_EQ(v.rightClicks, 1);
  EXPECT_EQ(v.clicks, 1);

  const probe::Item* field = probe::findId("field");
  ASSERT_NE(field, nullptr);
  host.click(field->rect.centerX(), field->rect.centerY());
  // é takes two bytes and each CJK character three; the Backspace below removes the whole last
  // code point, not its last byte.
  host.type("héllo 世界");
  host.frame();
  EXPECT_STREQ(v.field, "héllo 世界");
  ASSERT_NE(probe::findId("field"), nullptr);
  EXPECT_EQ(probe::findId("field")->text, "héllo 世界");
  // Backspace reaches the field through the same scancode table the SDL backend uses.
  ASSERT_TRUE(host.press("Backspace"));
  EXPECT_STREQ(v.field, "héllo 世");

  ASSERT_TRUE(host.press("Ctrl+S"));
  EXPECT_EQ(v.saves, 1);
  ASSERT_TRUE(host.press("Escape"));
  ASSERT_TRUE(host.press("Enter"));
  EXPECT_EQ(v.escapes, 1);
  EXPECT_EQ(v.enters, 1);
  EXPECT_FALSE(host.press("Ctrl+Nonsense"));
  EXPECT_FALSE(host.press("Hyper+S"));

  host.drag(320, 120, 380, 150);
  EXPECT_FLOAT_EQ(v.dragged.x, 60);
  EXPECT_FLOAT_EQ(v.dragged.y, 30);
  host.doubleClick(320, 120);
  EXPECT_EQ(v.doubleClicks, 1);
  host.moveMouse(320, 120);
  host.wheel(-2);
  EXPECT_FLOAT_EQ(v.wheel, -2);
}

TEST(TestHost, DrainsPostsAndTimersBeforeEachFrame) {
  TestHost host;
  TinyView v;
  host.setView([&] { v.draw(); });
  post([&] { v.status = "posted"; });
  host.frame();
  EXPECT_EQ(probe::findId("status")->text, "posted");

  after(100ms, [&] { v.status = "timer"; });
  // At 50ms the 100ms timer is not yet due; the next 60ms brings the clock to 110ms, so it fires
  // before that frame is drawn.
  host.advance(50ms);
  EXPECT_EQ(probe::findId("status")->text, "posted");
  host.advance(60ms);
  EXPECT_EQ(probe::findId("status")->text, "timer");
  EXPECT_EQ(probe::findText("timer")->fg, 0xffffffffu);
}

TEST(TestHost, TextFieldsShareTheHeadlessClipboard) {
  TestHost host;
  TinyView v;
  host.frame([&] { v.draw(); });
  setClipboardText("copied 文本");
  const probe::Item* field = probe::findId("field");
  ASSERT_NE(field, nullptr);
  host.click(field->rect.centerX(), field->rect.centerY());
  ASSERT_TRUE(host.press("Ctrl+V"));
  EXPECT_STREQ(v.field, "copied 文本");
  host.type(" more");
  // Select-all then cut moves the whole field into the headless clipboard, pasted text and typed
  // text together, and leaves the field empty.
  ASSERT_TRUE(host.press("Ctrl+A"));
  ASSERT_TRUE(host.press("Ctrl+X"));
  EXPECT_STREQ(v.field, "");
  EXPECT_EQ(clipboardText(), "copied 文本 more");
}

}  // namespace
}  // namespace ui

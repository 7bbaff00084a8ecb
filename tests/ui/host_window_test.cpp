// The real window under Xvfb as a user meets it: a window larger than the screen opens fitted inside
// it, title bar and window buttons on screen; and a pointer moved by synthetic input (a remote
// desktop, xdotool) reaches the view, so what lies under it shows its hover.
#include <gtest/gtest.h>
#include <SDL.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/process.h"
#include "support/host_display.h"
#include "ui/host.h"
#include "ui/loop.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

HostOptions quietFonts() {
  HostOptions o;
  o.fonts.commonChinese = CommonChinese::Skip;
  return o;
}

TEST(HostWindow, LargerThanTheScreenOpensFittedInsideIt) {
  uitest::HostDisplay display;
  auto st = display.start(1280, 800);
  ASSERT_TRUE(st.ok()) << st.error();
  SDL_Rect got{};
  int code = run(quietFonts(), [&] {
    auto w = openWindow({.title = "fit", .width = 1320, .height = 860, .minWidth = 720, .minHeight = 480}, [] {});
    ASSERT_TRUE(w.ok()) << w.error();
    SDL_Window* sdl = SDL_GetWindowFromID(w->value);
    SDL_GetWindowPosition(sdl, &got.x, &got.y);
    SDL_GetWindowSize(sdl, &got.w, &got.h);
    exitLoop(0);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(got.x, 0);
  EXPECT_EQ(got.y, 0);
  EXPECT_EQ(got.w, 1280);
  EXPECT_EQ(got.h, 800);
}

TEST(HostWindow, SyntheticPointerMotionReachesTheView) {
  uitest::HostDisplay display;
  auto st = display.start(800, 600);
  ASSERT_TRUE(st.ok()) << st.error();
  std::atomic<bool> hovered{false};
  std::atomic<bool> moved{false};
  std::string moveError;
  std::jthread mover;
  int code = run(quietFonts(), [&] {
    auto w = openWindow({.title = "pointer", .width = 400, .height = 300, .minWidth = 200, .minHeight = 150}, [&] {
      ImGui::SetCursorScreenPos(ImVec2(100, 100));
      ImGui::InvisibleButton("target", ImVec2(50, 50));
      if (ImGui::IsItemHovered()) hovered = true;
    });
    ASSERT_TRUE(w.ok()) << w.error();
    int x = 0, y = 0;
    SDL_GetWindowPosition(SDL_GetWindowFromID(w->value), &x, &y);
    mover = std::jthread([&, x, y] {
      std::this_thread::sleep_for(300ms);  // the first frames are out
      platform::ProcessOptions po;
      po.argv = {"xdotool", "mousemove", std::to_string(x + 125), std::to_string(y + 125)};
      po.in = platform::Stdio::Null;
      auto r = platform::runCapture(po, 20s);
      if (!r || !r->status.ok()) moveError = r ? r->err : r.error();
      moved = true;
      // The deadline only keeps a broken loop from hanging the test run.
      for (int i = 0; i < 200 && !hovered; ++i) std::this_thread::sleep_for(50ms);
      post([] { exitLoop(0); });
    });
  });
  mover.join();
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(moved);
  ASSERT_TRUE(moveError.empty()) << moveError;
  EXPECT_TRUE(hovered);
}

}  // namespace
}  // namespace ui

// The real window path under Xvfb: two windows with their own ImGui contexts on one atlas, frames
// drawn only when something changed, posts and postAndWait from workers, close handlers that refuse,
// waits cancelled at shutdown, and window icons checked before decoding.
#include <gtest/gtest.h>
#include <SDL.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/host_display.h"
#include "ui/fonts.h"
#include "ui/host.h"
#include "ui/loop.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> makePng(int w, int h) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0x80);
  std::vector<uint8_t> png;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        auto* bytes = static_cast<uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
      },
      &png, w, h, 4, pixels.data(), w * 4);
  return png;
}

class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    auto st = display.start(800, 600);
    ASSERT_TRUE(st.ok()) << st.error();
  }
  uitest::HostDisplay display;
};

TEST_F(Host, WindowsDrawOnlyWhenNeededAndOutliveEachOther) {
  std::atomic<int> mainFrames{0}, aboutFrames{0};
  int framesWhileIdle = -1, framesAfterAboutClosed = -1;
  WindowId mainId, aboutId;
  bool aboutOpenAfterClose = true, willQuit = false;
  int refusals = 0;
  std::optional<int> workerGot;
  std::atomic<bool> aboutToWait{false};
  std::optional<std::optional<int>> waitAtShutdown;
  std::jthread worker, lateWorker;
  Decision closeDecision = Decision::Refuse;
  std::function<void()> startCount;

  // Common Chinese would be built in the background and swapped in at some moment; this test counts
  // frames, so it only has the glyphs its view notes.
  HostOptions options;
  options.fonts.commonChinese = CommonChinese::Skip;
  int code = run(options, [&] {
    auto m = openWindow({.title = "main", .width = 400, .height = 300, .minWidth = 200, .minHeight = 150}, [&] {
      ++mainFrames;
      fonts::noteText("Ω main");
      ImGui::TextUnformatted("Ω main");
    });
    ASSERT_TRUE(m.ok()) << m.error();
    mainId = *m;
    auto a = openWindow({.title = "about", .width = 200, .height = 150, .minWidth = 100, .minHeight = 100,
                         .titleBar = TitleBar::System},
                        [&] {
                          ++aboutFrames;
                          ImGui::TextUnformatted("关于 Corvo");
                        });
    ASSERT_TRUE(a.ok()) << a.error();
    aboutId = *a;
    EXPECT_EQ(mainWindow(), mainId);
    setCloseHandler(mainId, [&] {
      if (closeDecision == Decision::Refuse) ++refusals;
      return closeDecision;
    });
    setWillQuitHandler([&] { willQuit = true; });
    setUnsaved(mainId, Unsaved::Yes);
    EXPECT_TRUE(isUnsaved(mainId));
    setTitle(mainId, "● main");

    // The steps run one after another from timers. Once the atlas has settled nothing changes for
    // 400 ms: the only frame is the one after the timer that starts the count.
    auto finish = [&] {
      worker.join();
      requestClose(mainId);  // refused
      EXPECT_TRUE(isOpen(mainId));
      closeDecision = Decision::Allow;
      lateWorker = std::jthread([&] {
        aboutToWait = true;
        waitAtShutdown = postAndWait<int>([] { return 9; });
      });
      while (!aboutToWait) std::this_thread::yield();
      std::this_thread::sleep_for(100ms);  // its post is queued; the loop will not drain it again
      requestClose(mainId);
    };
    auto afterAboutClosed = [&, finish] {
      aboutOpenAfterClose = isOpen(aboutId);
      framesAfterAboutClosed = mainFrames;
      // A worker's wait is answered by the loop, which must wake up for it.
      worker = std::jthread([&] { workerGot = postAndWait<int>([&] { return onUiThread() ? 5 : -1; }); });
      after(500ms, finish);
    };
    startCount = [&, afterAboutClosed] {
      if (fonts::rebuildPending()) {
        after(200ms, startCount);
        return;
      }
      framesWhileIdle = mainFrames;
      after(400ms, [&, afterAboutClosed] {
        framesWhileIdle = mainFrames - framesWhileIdle;
        closeWindow(aboutId);
        after(100ms, afterAboutClosed);
      });
    };
    after(500ms, startCount);
  });
  lateWorker.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(refusals, 1);
  EXPECT_TRUE(willQuit);
  EXPECT_GT(aboutFrames.load(), 0);
  EXPECT_EQ(framesWhileIdle, 1);
  EXPECT_FALSE(aboutOpenAfterClose);
  // The main window kept drawing after the About window and its context went away.
  EXPECT_GT(mainFrames.load(), framesAfterAboutClosed);
  EXPECT_EQ(workerGot, 5);
  ASSERT_TRUE(waitAtShutdown.has_value());
  EXPECT_FALSE(waitAtShutdown->has_value());
  EXPECT_NE(fonts::defaultFont()->FindGlyphNoFallback(U'Ω'), nullptr);
  // After the loop ended, waits and posts are refused at once.
  std::optional<int> afterEnd = 1;
  std::jthread([&] { afterEnd = postAndWait<int>([] { return 2; }); }).join();
  EXPECT_FALSE(afterEnd.has_value());
}

TEST_F(Host, QuitHandlerMayRefuseAndIconsAreCheckedBeforeDecoding) {
  int asks = 0;
  std::vector<std::string> iconErrors;
  bool iconOk = false;
  int code = run({}, [&] {
    auto m = openWindow({.title = "main", .width = 300, .height = 200, .minWidth = 100, .minHeight = 100}, [] {});
    ASSERT_TRUE(m.ok()) << m.error();
    WindowId id = *m;
    iconOk = setIcon(id, makePng(32, 32)).ok();
    for (const auto& png : {makePng(4000, 2), std::vector<uint8_t>{'n', 'o', 't', 'p', 'n', 'g'}, std::vector<uint8_t>{}}) {
      auto st = setIcon(id, png);
      iconErrors.push_back(st.ok() ? "" : st.error());
    }
    setQuitHandler([&] { return ++asks == 1 ? Decision::Refuse : Decision::Allow; });
    after(50ms, [] { requestQuit(); });
    after(100ms, [] { requestQuit(); });
    after(5s, [] { exitLoop(3); });  // only if the second quit was not honoured
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(asks, 2);
  EXPECT_TRUE(iconOk);
  ASSERT_EQ(iconErrors.size(), 3u);
  EXPECT_NE(iconErrors[0].find("4000x2"), std::string::npos) << iconErrors[0];
  EXPECT_FALSE(iconErrors[1].empty());
  EXPECT_FALSE(iconErrors[2].empty());
}

// Keys that are pressed and released between two frames still reach the view as pressed, and a chord
// whose modifier is released before its key (the order xdotool and fast typists produce) still has
// its modifier in the frame that sees the key.
TEST_F(Host, QuickKeyTapsAndChordsSurviveOneBatch) {
  bool chordSeen = false, tapSeen = false;
  int code = run({}, [&] {
    auto m = openWindow({.title = "keys", .width = 300, .height = 200, .minWidth = 100, .minHeight = 100}, [&] {
      const ImGuiIO& io = ImGui::GetIO();
      if (io.KeyCtrl && ImGui::IsKeyPressed(SDL_SCANCODE_S, false)) chordSeen = true;
      if (!io.KeyCtrl && ImGui::IsKeyPressed(SDL_SCANCODE_A, false)) tapSeen = true;
    });
    ASSERT_TRUE(m.ok()) << m.error();
    after(100ms, [] {
      Uint32 wid = 0;
      for (Uint32 id = 1; id < 64 && !wid; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::string(SDL_GetWindowTitle(w)) == "keys") wid = id;
      auto key = [wid](Uint32 type, SDL_Scancode sc, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = wid;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
      };
      key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
      key(SDL_KEYDOWN, SDL_SCANCODE_S, KMOD_LCTRL);
      key(SDL_KEYUP, SDL_SCANCODE_LCTRL, KMOD_NONE);
      key(SDL_KEYUP, SDL_SCANCODE_S, KMOD_NONE);
      key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE);
      key(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE);
    });
    after(800ms, [] { exitLoop(0); });
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(chordSeen);
  EXPECT_TRUE(tapSeen);
}

}  // namespace
}  // namespace ui

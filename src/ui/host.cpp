// The host's run loop. Each pass sleeps in SDL_WaitEventTimeout until an event, a post (which pushes
// a wake event), the next timer or the next animation frame; then it routes the events by window id,
// runs posted closures and due timers, rebuilds the font atlas if a frame asked for it, and draws
// every window when something changed: input (plus framesAfterInput more frames so hover and press
// states settle), a post, a timer, a window event or requestFrame.
#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ui/fonts.h"
#include "ui/input_queue.h"
#include "ui/input_tap.h"
#include "ui/loop.h"
#include "ui/loop_control.h"
#include "ui/startup_trace.h"
#include "ui/window_state.h"
#include "util/log.h"
#include "util/signal_stack.h"

namespace ui {
namespace {

using namespace std::chrono;

// Animation frames are paced to about 60 per second when nothing else wakes the loop.
constexpr milliseconds kAnimationInterval{16};

struct LoopState {
  HostOptions options;
  uint32_t wakeEvent = 0;
  bool running = false;
  int exitCode = 0;
  int framesLeft = 0;
  bool animationFrame = false;  // requestFrame was called; drawn at the paced time
  steady_clock::time_point lastFrame;
  std::function<Decision()> quitHandler;
  std::function<void()> willQuitHandler;
};

LoopState& ls() {
  static LoopState s;
  return s;
}

uint32_t eventWindowId(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_WINDOWEVENT: return ev.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return ev.key.windowID;
    case SDL_TEXTEDITING: return ev.edit.windowID;
    case SDL_TEXTINPUT: return ev.text.windowID;
    case SDL_MOUSEMOTION: return ev.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return ev.button.windowID;
    case SDL_MOUSEWHEEL: return ev.wheel.windowID;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE: return ev.drop.windowID;
    default: return 0;
  }
}

bool isInput(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return true;
    default: return false;
  }
}

void wantFrames(int n) { ls().framesLeft = std::max(ls().framesLeft, n); }

void handleEvent(const SDL_Event& ev) {
  LoopState& s = ls();
  if (ev.type == s.wakeEvent) {
    wantFrames(1);
    return;
  }
  if (ev.type == SDL_QUIT) {
    requestQuit();
    return;
  }
  uint32_t wid = eventWindowId(ev);
  if (!wid) {
    if (ev.type == SDL_CLIPBOARDUPDATE || ev.type == SDL_RENDER_TARGETS_RESET) wantFrames(1);
    return;
  }
  hostimpl::Window* w = hostimpl::findWindowBySdl(wid);
  if (!w || w->closing) return;
  hostimpl::handleWindowEvent(*w, ev);
  wantFrames(isInput(ev) ? 1 + s.options.framesAfterInput : 1);
}

// Routes the events of one frame. Everything SDL has goes into the input queue, which hands out the
// next frame's share in the order the events happened (see ui/input_queue.h).
void feedBatch(const SDL_Event* first) {
  InputQueue& q = inputQueue();
  if (first) q.push(*first);
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) q.push(ev);
  const std::vector<SDL_Event> batch = q.nextFrame();
  // While the focus settles a frame goes by without input.
  if (batch.empty() && !q.empty()) wantFrames(1);
  for (const SDL_Event& e : batch) handleEvent(e);
}

// How long the loop may sleep: -1 for "until an event".
int sleepMs() {
  LoopState& s = ls();
  if (s.framesLeft > 0 || !inputQueue().empty()) return 0;
  int wait = -1;
  auto now = loop::now();
  if (auto due = loop::nextTimerDue()) {
    auto ms = duration_cast<milliseconds>(*due - now).count();
    if (*due - now > duration_cast<steady_clock::duration>(milliseconds(ms))) ++ms;  // round up
    wait = static_cast<int>(std::clamp<long long>(ms, 0, INT32_MAX));
  }
  if (s.animationFrame) {
    auto left = duration_cast<milliseconds>(s.lastFrame + kAnimationInterval - steady_clock::now()).count();
    int ms = static_cast<int>(std::max<long long>(left, 0));
    wait = wait < 0 ? ms : std::min(wait, ms);
  }
  return wait;
}

void destroyClosed() {
  auto& windows = hostimpl::registry().windows;
  for (auto it = windows.begin(); it != windows.end();) {
    if ((*it)->closing) {
      bool wasMain = (*it)->id == hostimpl::registry().main;
      hostimpl::destroyWindow(**it);
      it = windows.erase(it);
      // One workbench window per process: closing it ends the loop.
      if (wasMain) ls().running = false;
    } else {
      ++it;
    }
  }
  if (windows.empty()) ls().running = false;
}

// With CORVO_REPORT_FIRST_FRAME set, the moment the first frame is on screen is printed as
// "corvo-first-frame <steady clock nanoseconds>" for the start-up benchmark.
void reportFirstFrame() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!std::getenv("CORVO_REPORT_FIRST_FRAME")) {
    startup_trace::firstFrameDone();
    return;
  }
  glFinish();
  startup_trace::firstFrameDone();
  auto ns = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  std::printf("corvo-first-frame %lld\n", static_cast<long long>(ns));
  std::fflush(stdout);
}

void drawAll() {
  LoopState& s = ls();
  for (auto& w : hostimpl::registry().windows)
    if (!w->closing) hostimpl::drawWindow(*w);
  inputQueue().endFrame();
  input_tap::endFrame();
  reportFirstFrame();
  s.lastFrame = steady_clock::now();
  s.animationFrame = false;
  if (s.framesLeft > 0) --s.framesLeft;
}

void runLoop() {
  LoopState& s = ls();
  s.framesLeft = 1;
  while (s.running) {
    int wait = sleepMs();
    SDL_Event ev;
    bool got;
    if (wait == 0)
      got = SDL_PollEvent(&ev) == 1;
    else if (wait < 0)
      got = SDL_WaitEvent(&ev) == 1;
    else
      got = SDL_WaitEventTimeout(&ev, wait) == 1;
    if (got || !inputQueue().empty()) feedBatch(got ? &ev : nullptr);
    if (loop::drainPosts() > 0) wantFrames(1);
    if (loop::runDueTimers() > 0) wantFrames(1);
    // An animation asks again from every frame it draws; it is paced instead of spinning.
    if (loop::takeFrameRequest()) s.animationFrame = true;
    if (s.animationFrame && steady_clock::now() >= s.lastFrame + kAnimationInterval) wantFrames(1);
    // Between frames: the only place the atlas may change.
    // A rebuilt atlas has glyphs the last frame drew as fallbacks: draw again.
    // The first frame goes out before any background font work competes with it.
    bool framed = s.lastFrame != steady_clock::time_point{};
    if (framed && fonts::rebuildIfNeeded()) wantFrames(1);
    // After a swap, here or by fonts::configure in a posted closure, no context keeps the old atlas.
    hostimpl::adoptNewAtlas();
    destroyClosed();
    if (!s.running) break;
    if (s.framesLeft > 0) drawAll();
    destroyClosed();
  }
}

// SDL falls back to its "offscreen" and "dummy" video drivers when no display answers; a window there
// is never seen, so the program would run on with nobody able to reach it. Unless SDL_VIDEODRIVER
// names the driver, that is no display at all.
bool drawsNowhere(const char* driver) {
  if (!driver) return true;
  const std::string_view d = driver;
  if (d != "offscreen" && d != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !asked || std::string_view(asked).find(d) == std::string_view::npos;
}

}  // namespace

int run(const HostOptions& options, const std::function<void()>& onReady) {
  LoopState& s = ls();
  s.options = options;
  // The first atlas is rasterised on a worker while SDL and the display start, which take about as
  // long; nothing else touches the fonts until the join below.
  util::Status fontStatus;
  std::thread fontThread;
  if (!fonts::atlas()) {
    fontThread = std::thread([&] {
      util::ensureSignalStack();
      fontStatus = fonts::configure(options.fonts);
      startup_trace::mark("fonts-built-worker");
    });
  }
  auto joinFonts = [&] {
    if (fontThread.joinable()) fontThread.join();
  };
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // window closes go to their handlers first
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  auto failed = [&](StartFailure f) {
    joinFonts();
    if (options.startFailed) options.startFailed(f);
    return 1;
  };
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::string why = SDL_GetError();
    util::logf("SDL_Init: %s", why);
    return failed({StartFailure::Kind::NoDisplay, why});
  }
  startup_trace::mark("sdl-init");
  if (const char* driver = SDL_GetCurrentVideoDriver(); drawsNowhere(driver)) {
    util::logf("没有可用的显示，SDL 只找到了 %s 视频驱动", driver ? driver : "(none)");
    SDL_Quit();
    return failed({StartFailure::Kind::NoDisplay, {}});
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  s.wakeEvent = SDL_RegisterEvents(1);
  uint32_t wakeType = s.wakeEvent;
  loop::start({.wake =
                   [wakeType] {
                     SDL_Event e{};
                     e.type = wakeType;
                     SDL_PushEvent(&e);  // thread-safe; wakes SDL_WaitEvent
                   },
               .clock = {}});
  joinFonts();
  startup_trace::mark("fonts-joined");
  if (!fontStatus || !fonts::atlas()) {
    std::string why = fontStatus.ok() ? std::string("字体图集生成失败") : fontStatus.error();
    util::logf("%s", why);
    SDL_Quit();
    return failed({StartFailure::Kind::Other, why});
  }
  s.running = true;
  s.exitCode = 0;
  inputQueue().reset();
  input_tap::setFed(true);
  if (onReady) onReady();
  startup_trace::mark("app-ready");
  fonts::buildMissingEssentials();  // text the ready callback gave to addText draws in frame one
  startup_trace::mark("essentials-built");
  if (hostimpl::registry().windows.empty()) s.running = false;
  runLoop();

  // Shutdown: waits in flight are cancelled first, so a will-quit handler that joins workers
  // cannot deadlock on one blocked in postAndWait.
  loop::beginShutdown();
  fonts::waitForBuilds();
  if (s.willQuitHandler) {
    auto fn = std::move(s.willQuitHandler);
    s.willQuitHandler = nullptr;
    fn();
  }
  auto& windows = hostimpl::registry().windows;
  for (auto& w : windows) hostimpl::destroyWindow(*w);
  windows.clear();
  hostimpl::registry().main = {};
  SDL_Quit();
  // A later run starts clean.
  input_tap::setFed(false);
  inputQueue().reset();
  s.quitHandler = nullptr;
  s.lastFrame = {};
  s.framesLeft = 0;
  s.animationFrame = false;
  return s.exitCode;
}

void setQuitHandler(std::function<Decision()> handler) { ls().quitHandler = std::move(handler); }

void setWillQuitHandler(std::function<void()> handler) { ls().willQuitHandler = std::move(handler); }

void requestQuit() {
  LoopState& s = ls();
  if (s.quitHandler && s.quitHandler() == Decision::Refuse) return;
  s.running = false;
}

void exitLoop(int code) {
  LoopState& s = ls();
  s.exitCode = code;
  s.running = false;
}

}  // namespace ui

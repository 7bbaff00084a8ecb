// The headless test host. Input reaches ImGui exactly as the SDL backend of ImGui 1.86 delivers it:
// io.KeysDown[] indexed by SDL scancode with the same io.KeyMap, modifiers in io.KeyCtrl/KeyShift/
// KeyAlt/KeySuper, typed text through AddInputCharactersUTF8, mouse state in io.MousePos/MouseDown.
#include "ui/testhost.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <imgui.h>

#include <cctype>
#include <string>

#include "ui/clipboard.h"
#include "ui/host_context.h"
#include "ui/loop_control.h"
#include "util/log.h"

namespace ui {
namespace {

// The key map ImGui_ImplSDL2_Init installs (imgui 1.86).
void installSdlKeyMap(ImGuiIO& io) {
  io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
  io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
  io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
  io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
  io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
  io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
  io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
  io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
  io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
  io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

struct Chord {
  bool ctrl = false, shift = false, alt = false, super = false;
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "Ctrl+Shift+P", "Escape", "Enter", "F5"; false for an unknown name.
bool parseChord(std::string_view text, Chord& out) {
  size_t start = 0;
  for (;;) {
    size_t plus = text.find('+', start);
    // A trailing "+" is the plus key itself ("Ctrl++").
    if (plus == start && plus + 1 == text.size()) plus = std::string_view::npos;
    std::string part = lower(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) {
      static const std::pair<const char*, const char*> aliases[] = {
          {"enter", "Return"}, {"esc", "Escape"}, {"del", "Delete"}, {"pgup", "PageUp"},
          {"pgdn", "PageDown"}, {"+", "="}, {"plus", "="}, {"minus", "-"}};
      std::string name = part;
      for (const auto& [from, to] : aliases)
        if (part == from) name = to;
      out.key = SDL_GetScancodeFromName(name.c_str());
      return out.key != SDL_SCANCODE_UNKNOWN;
    }
    if (part == "ctrl" || part == "control")
      out.ctrl = true;
    else if (part == "shift")
      out.shift = true;
    else if (part == "alt")
      out.alt = true;
    else if (part == "super" || part == "cmd" || part == "meta" || part == "win")
      out.super = true;
    else
      return false;
    start = plus + 1;
  }
}

}  // namespace

TestHost::TestHost() : TestHost(Options{}) {}

TestHost::TestHost(const Options& options) : options_(options), now_(std::chrono::steady_clock::time_point{}) {
  if (!fonts::atlas()) {
    auto st = fonts::configure(options_.fonts);
    if (!st) util::logf("%s", st.error());
  }
  loop::start({.wake = {}, .clock = [this] { return now_; }});
  ctx_ = hostctx::create();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(options_.width, options_.height);
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.DeltaTime = std::chrono::duration<float>(options_.frameTime).count();
  io.BackendPlatformName = "corvo_testhost";
  installSdlKeyMap(io);
  // ImGui's own copy and paste (text fields) share the in-memory clipboard with ui::clipboardText.
  io.SetClipboardTextFn = [](void*, const char* text) { setClipboardText(text ? text : ""); };
  io.GetClipboardTextFn = [](void*) -> const char* {
    static std::string held;
    held = clipboardText();
    return held.c_str();
  };
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  probe::setRecording(true);
}

TestHost::~TestHost() {
  loop::beginShutdown();
  fonts::waitForBuilds();
  probe::setRecording(false);
  if (ImGui::GetCurrentContext() == ctx_) ImGui::SetCurrentContext(nullptr);
  ImGui::DestroyContext(ctx_);
}

void TestHost::setView(std::function<void()> view) { view_ = std::move(view); }

void TestHost::drain() {
  // A closure may post again; run until quiet, with a bound so a self-posting closure cannot hang.
  for (int round = 0; round < 64; ++round) {
    std::size_t n = loop::drainPosts() + loop::runDueTimers();
    if (n == 0) break;
  }
}

void TestHost::drawFrame() {
  ImGui::SetCurrentContext(ctx_);
  drain();
  // Waiting keeps frames deterministic: a code point noted in one frame is in the atlas by the next.
  fonts::rebuildIfNeeded(fonts::RebuildWait::UntilDone);
  // Also after fonts::configure ran in a posted closure.
  hostctx::refreshFonts();
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = std::chrono::duration<float>(options_.frameTime).count();
  probe::beginFrame();
  ImGui::NewFrame();
  hostctx::drawRoot(view_);
  ImGui::Render();
  probe::endFrame();
  now_ += options_.frameTime;
  io.MouseWheel = 0;
  io.MouseWheelH = 0;
}

void TestHost::frame() { drawFrame(); }

void TestHost::frame(std::function<void()> view) {
  view_ = std::move(view);
  drawFrame();
}

void TestHost::frames(int count) {
  for (int i = 0; i < count; ++i) drawFrame();
}

void TestHost::advance(std::chrono::milliseconds ms) {
  // Step in frame-sized pieces so timers fire at their due time, not all at the end.
  auto end = now_ + ms;
  while (now_ + options_.frameTime < end) {
    now_ += options_.frameTime;
    drain();
  }
  now_ = end;
  drawFrame();
}

void TestHost::moveMouse(float x, float y) {
  ImGui::SetCurrentContext(ctx_);
  ImGui::GetIO().MousePos = ImVec2(x, y);
  drawFrame();
}

void TestHost::click(float x, float y, MouseButton button) {
  int b = static_cast<int>(button);
  moveMouse(x, y);
  ImGui::GetIO().MouseDown[b] = true;
  drawFrame();
  ImGui::GetIO().MouseDown[b] = false;
  drawFrame();
}

void TestHost::doubleClick(float x, float y) {
  click(x, y);
  ImGuiIO& io = ImGui::GetIO();
  io.MouseDown[0] = true;
  drawFrame();
  io.MouseDown[0] = false;
  drawFrame();
}

void TestHost::drag(float fromX, float fromY, float toX, float toY, int steps) {
  moveMouse(fromX, fromY);
  ImGuiIO& io = ImGui::GetIO();
  io.MouseDown[0] = true;
  drawFrame();
  if (steps < 1) steps = 1;
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    io.MousePos = ImVec2(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
    drawFrame();
  }
  io.MouseDown[0] = false;
  drawFrame();
}

void TestHost::wheel(float dy, float dx) {
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  io.MouseWheel = dy;
  io.MouseWheelH = dx;
  drawFrame();
}

bool TestHost::clickText(std::string_view text, MouseButton button) {
  const probe::Item* item = probe::findText(text);
  if (!item) return false;
  Rect r = item->rect;
  click(r.centerX(), r.centerY(), button);
  return true;
}

void TestHost::type(std::string_view utf8) {
  ImGui::SetCurrentContext(ctx_);
  std::string text(utf8);
  ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
  drawFrame();
}

bool TestHost::setKey(std::string_view chord, bool down) {
  Chord c;
  if (!parseChord(chord, c)) return false;
  ImGuiIO& io = ImGui::GetIO();
  io.KeysDown[c.key] = down;
  io.KeyCtrl = down && c.ctrl;
  io.KeyShift = down && c.shift;
  io.KeyAlt = down && c.alt;
  io.KeySuper = down && c.super;
  return true;
}

bool TestHost::press(std::string_view chord) {
  ImGui::SetCurrentContext(ctx_);
  if (!setKey(chord, true)) return false;
  drawFrame();
  setKey(chord, false);
  drawFrame();
  return true;
}

const probe::Frame& TestHost::lastFrame() const { return probe::lastFrame(); }

}  // namespace ui

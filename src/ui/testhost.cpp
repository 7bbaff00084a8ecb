// The headless test host. Input reaches ImGui exactly as the SDL backend of ImGui 1.86 delivers it:
// io.KeysDown[] indexed by SDL scancode with the same io.KeyMap, modifiers in io.KeyCtrl/KeyShift/
// KeyAlt/KeySuper, typed text through AddInputCharactersUTF8, mouse state in io.MousePos/MouseDown.
#include "ui/testhost.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "ui/clipboard.h"
#include "ui/host_context.h"
#include "ui/input_queue.h"
#include "ui/input_tap.h"
#include "ui/loop_control.h"
#include "util/log.h"

namespace ui {
namespace {

// The key map ImGui_ImplSDL2_Init installs (imgui 1.86).
void installSdlKeyMap(ImGuiIO& io) {
  // setKey writes io.KeysDown at the scancode, so these entries are what link that array to
  // ImGui's named keys.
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

// A parsed key combination: modifier flags plus the main key's scancode, which stays UNKNOWN until
// a key name is found.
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
  // Splits on '+' from left to right: every part before the last must be a modifier, and the last
  // names the key. Example: "Ctrl+Shift+P" sets ctrl and shift, then looks up "p".
  size_t start = 0;
  for (;;) {
    size_t plus = text.find('+', start);
    // A trailing "+" is the plus key itself ("Ctrl++").
    if (plus == start && plus + 1 == text.size()) plus = std::string_view::npos;
    std::string part = lower(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) {
      // Friendly names are rewritten to names SDL_GetScancodeFromName accepts; "+" and "plus"
      // become the equals key, which the US table below types as '+' with Shift.
      static const std::pair<const char*, const char*> aliases[] = {
          {"enter", "Return"}, {"esc", "Escape"}, {"del", "Delete"}, {"pgup", "PageUp"},
          {"pgdn", "PageDown"}, {"+", "="}, {"plus", "="}, {"minus", "-"}};
      std::string name = part;
      for (const auto& [from, to] : aliases)
        if (part == from) name = to;
      out.key = SDL_GetScancodeFromName(name.c_str());
      // An unknown key name fails the whole chord, though modifiers already set in out stay set.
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


// ---- SDL keyboard events as X11 delivers them (US layout) ----

struct UsKey {
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
  bool shift = false;
};

// The key and Shift state that type an ASCII character on a US layout.
UsKey usKeyOf(char c) {
  // Letters and the digits 1 to 9 come from SDL's contiguous scancode runs; capitals add Shift.
  if (c >= 'a' && c <= 'z') return {static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')), false};
  if (c >= 'A' && c <= 'Z') return {static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A')), true};
  if (c >= '1' && c <= '9') return {static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1')), false};
  // Each pair lists the unshifted and then the shifted character of one key; the space entry lists
  // space twice, so it always matches unshifted.
  static const std::pair<const char*, SDL_Scancode> rows[] = {
      {"0)", SDL_SCANCODE_0},         {"1!", SDL_SCANCODE_1},          {"2@", SDL_SCANCODE_2},
      {"3#", SDL_SCANCODE_3},         {"4$", SDL_SCANCODE_4},          {"5%", SDL_SCANCODE_5},
      {"6^", SDL_SCANCODE_6},         {"7&", SDL_SCANCODE_7},          {"8*", SDL_SCANCODE_8},
      {"9(", SDL_SCANCODE_9},         {"-_", SDL_SCANCODE_MINUS},      {"=+", SDL_SCANCODE_EQUALS},
      {"[{", SDL_SCANCODE_LEFTBRACKET}, {"]}", SDL_SCANCODE_RIGHTBRACKET}, {"\\|", SDL_SCANCODE_BACKSLASH},
      {";:", SDL_SCANCODE_SEMICOLON}, {"'\"", SDL_SCANCODE_APOSTROPHE}, {",<", SDL_SCANCODE_COMMA},
      {".>", SDL_SCANCODE_PERIOD},    {"/?", SDL_SCANCODE_SLASH},      {"`~", SDL_SCANCODE_GRAVE},
      {"  ", SDL_SCANCODE_SPACE}};
  for (const auto& [chars, key] : rows) {
    if (c == chars[0]) return {key, false};
    if (c == chars[1]) return {key, true};
  }
  // Newline and tab map to keys but lie below 0x20, so the senders emit no text event for them.
  if (c == '\n') return {SDL_SCANCODE_RETURN, false};
  if (c == '\t') return {SDL_SCANCODE_TAB, false};
  return {};
}

// The character a key gives on a US layout, or 0.
char usCharOf(SDL_Scancode key, bool shift) {
  // A reverse lookup that tries every printable ASCII character through usKeyOf, where the first
  // match wins; EQUALS with Shift gives '+'.
  for (int c = 0x20; c < 0x7F; ++c) {
    const UsKey k = usKeyOf(static_cast<char>(c));
    if (k.key == key && k.shift == shift) return static_cast<char>(c);
  }
  return 0;
}

// X11's control mapping of a character typed with Ctrl; SDL sends no text for the control
// characters it yields.
char withControl(char c) {
  // Keeps the low five bits: 'a' (0x61) becomes 0x01 and '[' (0x5B) becomes 0x1B.
  if ((c >= '@' && c < 0x7F) || c == ' ') return static_cast<char>(c & 0x1F);
  if (c == '2') return 0;
  // The digits '3' to '7' are shifted onto 0x1B to 0x1F.
  if (c >= '3' && c <= '7') return static_cast<char>(c - ('3' - 0x1B));
  if (c == '8') return 0x7F;
  if (c == '/') return '_' & 0x1F;
  // Any other character passes through unchanged and is still sent as text.
  return c;
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode key, Uint16 mod) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event textEvent(std::string_view utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Text longer than SDL's fixed buffer is cut, leaving room for the terminating zero that the
  // zero-initialised event already holds.
  const size_t n = std::min(utf8.size(), sizeof e.text.text - 1);
  std::memcpy(e.text.text, utf8.data(), n);
  return e;
}

// A function-local static holding the optional callback for checkFrame; while it is empty,
// problems are logged instead.
std::function<void(const std::string&)>& problemReporter() {
  static std::function<void(const std::string&)> report;
  return report;
}

}  // namespace

TestHost::TestHost() : TestHost(Options{}) {}

// The test clock starts at the steady clock's epoch and moves only when the host advances it.
TestHost::TestHost(const Options& options) : options_(options), now_(std::chrono::steady_clock::time_point{}) {
  // Fonts are configured only when fonts::atlas() returns nothing; a failure is logged and
  // construction carries on.
  if (!fonts::atlas()) {
    auto st = fonts::configure(options_.fonts);
    if (!st) util::logf("%s", st.error());
  }
  // The event loop reads time through now_, so posted timers follow the simulated clock rather
  // than wall time.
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
  // The returned pointer has to outlive this call, so the text lives in a static string that the
  // next call overwrites.
  io.GetClipboardTextFn = [](void*) -> const char* {
    static std::string held;
    held = clipboardText();
    return held.c_str();
  };
  // -FLT_MAX tells ImGui that no mouse position is known until a test moves the pointer.
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  // Probe recording and fresh input state cover the whole lifetime of the host; the destructor
  // switches them off and resets them again.
  probe::setRecording(true);
  inputQueue().reset();
  input_tap::setFed(false);
}

TestHost::~TestHost() {
  // Stops the loop and waits for font builds before the context is destroyed.
  loop::beginShutdown();
  fonts::waitForBuilds();
  probe::setRecording(false);
  inputQueue().reset();
  input_tap::setFed(false);
  // The context is detached only if it is still the current one, so another current context is
  // left alone.
  if (ImGui::GetCurrentContext() == ctx_) ImGui::SetCurrentContext(nullptr);
  ImGui::DestroyContext(ctx_);
}

void TestHost::setView(std::function<void()> view) { view_ = std::move(view); }

void TestHost::drain() {
  // A closure may post again; run until quiet, with a bound so a self-posting closure cannot hang.
  for (int round = 0; round < 64; ++round) {
    // The work done in this round; zero means nothing is queued or due.
    std::size_t n = loop::drainPosts() + loop::runDueTimers();
    if (n == 0) break;
  }
}

void TestHost::drawFrame() {
  ImGui::SetCurrentContext(ctx_);
  // As the real host: input first, then posts and timers, then the atlas, then the frame.
  routeInput();
  drain();
  // Waiting keeps frames deterministic: a code point noted in one frame is in the atlas by the next.
  fonts::rebuildIfNeeded(fonts::RebuildWait::UntilDone);
  // Also after fonts::configure ran in a posted closure.
  hostctx::refreshFonts();
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = std::chrono::duration<float>(options_.frameTime).count();
  // The probe frame brackets NewFrame through Render, so checkFrame sees exactly this frame's
  // items.
  probe::beginFrame();
  ImGui::NewFrame();
  hostctx::drawRoot(view_);
  ImGui::Render();
  probe::endFrame();
  checkFrame();
  // After the check, the input bookkeeping closes the frame, the clock steps one frame, and the
  // wheel deltas are zeroed so a scroll applies to one frame only.
  inputQueue().endFrame();
  input_tap::endFrame();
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

// Example: with frameTime 16 ms, advance(50) drains at 16, 32 and 48, then sets now_ to 50 and
// draws one frame.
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

// Three frames: move, button down, button up, so widgets see hover before the press.
void TestHost::click(float x, float y, MouseButton button) {
  int b = static_cast<int>(button);
  moveMouse(x, y);
  // The button value is used directly as an index into MouseDown.
  ImGui::GetIO().MouseDown[b] = true;
  drawFrame();
  ImGui::GetIO().MouseDown[b] = false;
  drawFrame();
}

// The second press follows click's release by one frame at the same position.
void TestHost::doubleClick(float x, float y) {
  click(x, y);
  ImGuiIO& io = ImGui::GetIO();
  io.MouseDown[0] = true;
  drawFrame();
  io.MouseDown[0] = false;
  drawFrame();
}

// steps is at least 1. The pointer reaches the target exactly on the last step, and the release
// comes in a separate frame there.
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

// Looks the text up among the previous frame's probe items and clicks the centre of its rectangle;
// it returns false, drawing no frame, when nothing drew that text.
bool TestHost::clickText(std::string_view text, MouseButton button) {
  const probe::Item* item = probe::findText(text);
  if (!item) return false;
  Rect r = item->rect;
  click(r.centerX(), r.centerY(), button);
  return true;
}

// The copy gives AddInputCharactersUTF8 a zero-terminated string.
void TestHost::type(std::string_view utf8) {
  ImGui::SetCurrentContext(ctx_);
  std::string text(utf8);
  ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
  drawFrame();
}

// The key goes at its scancode index, as installSdlKeyMap arranged; on release all four modifiers
// are cleared, whatever the chord named.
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

// Key down for one frame, then up for the next; the second parse cannot fail once the first has
// passed.
bool TestHost::press(std::string_view chord) {
  ImGui::SetCurrentContext(ctx_);
  if (!setKey(chord, true)) return false;
  drawFrame();
  setKey(chord, false);
  drawFrame();
  return true;
}

// Each queued event for this frame is taken, but only keyboard events are passed to input_tap.
void TestHost::routeInput() {
  for (const SDL_Event& e : inputQueue().nextFrame())
    if (input_tap::isKeyboard(e)) input_tap::route(WindowId{}, e);
}

void TestHost::sendEvent(const SDL_Event& event) {
  // Sets the fed flag and queues the event; nothing reaches ImGui until a later drawFrame routes
  // it.
  input_tap::setFed(true);
  inputQueue().push(event);
}

// Modifiers go down in the order Ctrl, Alt, Shift, Super with mod accumulating; then come the key,
// any text and the key up, and the modifiers come up in reverse, each carrying those still held.
// Example: "Ctrl+A" sends LCTRL down, A down and A up with Ctrl, and LCTRL up with no modifiers.
bool TestHost::sendKey(std::string_view chord) {
  Chord c;
  if (!parseChord(chord, c)) return false;
  struct Held {
    SDL_Scancode key;
    Uint16 mod;
  };
  std::vector<Held> held;
  Uint16 mod = 0;
  auto holdDown = [&](bool on, SDL_Scancode key, Uint16 m) {
    if (!on) return;
    mod |= m;
    sendEvent(keyEvent(SDL_KEYDOWN, key, mod));
    held.push_back({key, m});
  };
  holdDown(c.ctrl, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
  holdDown(c.alt, SDL_SCANCODE_LALT, KMOD_LALT);
  holdDown(c.shift, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
  holdDown(c.super, SDL_SCANCODE_LGUI, KMOD_LGUI);
  sendEvent(keyEvent(SDL_KEYDOWN, c.key, mod));
  char ch = usCharOf(c.key, c.shift);
  if (ch && c.ctrl) ch = withControl(ch);
  // Only printable results become text, so Ctrl with a letter (such as 'a' giving 0x01) sends
  // none.
  if (ch >= 0x20 && ch < 0x7F) sendEvent(textEvent(std::string(1, ch)));
  sendEvent(keyEvent(SDL_KEYUP, c.key, mod));
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    mod &= static_cast<Uint16>(~it->mod);
    sendEvent(keyEvent(SDL_KEYUP, it->key, mod));
  }
  return true;
}

void TestHost::sendText(std::string_view utf8) {
  size_t i = 0;
  while (i < utf8.size()) {
    const char c = utf8[i];
    // Bytes of 0x80 and above are never looked up, so every UTF-8 sequence takes the keyless path.
    const UsKey k = static_cast<unsigned char>(c) < 0x80 ? usKeyOf(c) : UsKey{};
    if (k.key == SDL_SCANCODE_UNKNOWN) {
      // Committed by an input method: text without a key.
      size_t end = i + 1;
      // The run grows over every following byte that has no US key, so a multi-byte character
      // stays whole in one text event.
      while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) >= 0x80 ||
                                   usKeyOf(utf8[end]).key == SDL_SCANCODE_UNKNOWN))
        ++end;
      sendEvent(textEvent(utf8.substr(i, end - i)));
      i = end;
      continue;
    }
    // Each typeable character becomes: Shift down if needed, key down, text, key up, then Shift up
    // carrying no modifier.
    const Uint16 mod = k.shift ? KMOD_LSHIFT : 0;
    if (k.shift) sendEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, mod));
    sendEvent(keyEvent(SDL_KEYDOWN, k.key, mod));
    if (c >= 0x20) sendEvent(textEvent(std::string(1, c)));
    sendEvent(keyEvent(SDL_KEYUP, k.key, mod));
    if (k.shift) sendEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, 0));
    ++i;
  }
}

// Draws until the queue is empty, capped at 4096 frames, then draws two more so the effects of the
// last events reach a drawn frame.
void TestHost::flushInput() {
  ImGui::SetCurrentContext(ctx_);
  // Each frame takes at least one event, or lets one held frame pass.
  for (int i = 0; i < 4096 && !inputQueue().empty(); ++i) drawFrame();
  drawFrame();
  drawFrame();
}

void TestHost::setProblemReporter(std::function<void(const std::string&)> report) {
  problemReporter() = std::move(report);
}

// Scans the frame just ended for visible text carrying the format-error marker; each matching item
// gives its own report.
void TestHost::checkFrame() {
  for (const probe::Item& item : probe::lastFrame()) {
    // util::format writes "%!" where a text and its arguments disagree.
    if (item.text.find("%!") == std::string::npos) continue;
    const std::string problem = "visible text with a formatting error: \"" + item.text + "\" (" + item.role + " " +
                                item.id + ")";
    if (problemReporter()) {
      problemReporter()(problem);
    } else {
      util::logf("%s", problem);
    }
  }
}

const probe::Frame& TestHost::lastFrame() const { return probe::lastFrame(); }

}  // namespace ui

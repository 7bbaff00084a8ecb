// The host's OS windows: creation with an OpenGL 3 context and an ImGui context on the shared atlas,
// the custom title bar through SDL_SetWindowHitTest, per-window drawing and the window operations.
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/font_texture.h"
#include "ui/fonts.h"
#include "ui/host_context.h"
#include "ui/input_tap.h"
#include "ui/loop.h"
#include "ui/startup_trace.h"
#include "ui/window_fit.h"
#include "ui/window_hittest.h"
#include "ui/window_state.h"
#include "util/log.h"

namespace ui {
namespace hostimpl {
namespace {

// GLSL of an OpenGL 3.0 context, the oldest the backend's shaders accept with a core profile.
constexpr const char* kGlslVersion = "#version 130";
constexpr uint32_t kDoubleClickMs = 500;

SDL_HitTestResult hitTest(SDL_Window* win, const SDL_Point* pt, void* data) {
  auto* w = static_cast<Window*>(data);
  int width = 0, height = 0;
  SDL_GetWindowSize(win, &width, &height);
  Uint32 flags = SDL_GetWindowFlags(win);
  Edges edges = (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
                    ? Edges::None
                    : Edges::Resize;
  Hit hit = classifyHit(static_cast<float>(pt->x), static_cast<float>(pt->y), static_cast<float>(width),
                        static_cast<float>(height), w->options.resizeEdge, edges, w->regions);
  SDL_HitTestResult result = SDL_HITTEST_NORMAL;
  switch (hit) {
    case Hit::Content: result = SDL_HITTEST_NORMAL; break;
    case Hit::Drag: result = SDL_HITTEST_DRAGGABLE; break;
    case Hit::Top: result = SDL_HITTEST_RESIZE_TOP; break;
    case Hit::Bottom: result = SDL_HITTEST_RESIZE_BOTTOM; break;
    case Hit::Left: result = SDL_HITTEST_RESIZE_LEFT; break;
    case Hit::Right: result = SDL_HITTEST_RESIZE_RIGHT; break;
    case Hit::TopLeft: result = SDL_HITTEST_RESIZE_TOPLEFT; break;
    case Hit::TopRight: result = SDL_HITTEST_RESIZE_TOPRIGHT; break;
    case Hit::BottomLeft: result = SDL_HITTEST_RESIZE_BOTTOMLEFT; break;
    case Hit::BottomRight: result = SDL_HITTEST_RESIZE_BOTTOMRIGHT; break;
  }
  w->lastHit = result;
  return result;
}

bool systemHandlesCaptionDoubleClick() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "windows") == 0;
}

void uploadFontTexture(Window& w) {
  hostctx::refreshFonts();  // io.Fonts must name the new atlas before the texture is made from it
  deleteFontTexture(w.fontTexture);
  w.fontTexture = uploadAtlas(*ImGui::GetIO().Fonts);
  w.fontBuild = fonts::buildCount();
}

// Fits the (still hidden) window into the usable area of the display it was created on and centres
// it there. Without a usable area the window keeps SDL's centred placement.
void fitToDisplay(SDL_Window* win, const WindowOptions& o) {
  const int display = SDL_GetWindowDisplayIndex(win);
  SDL_Rect area{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) {
    util::logf("读取显示器可用区域失败: %s", SDL_GetError());
    if (o.minWidth > 0 && o.minHeight > 0) SDL_SetWindowMinimumSize(win, o.minWidth, o.minHeight);
    return;
  }
  FittedWindow f = fitWindow(o.width, o.height, o.minWidth, o.minHeight, {area.x, area.y, area.w, area.h});
  if (f.minW > 0 && f.minH > 0) SDL_SetWindowMinimumSize(win, f.minW, f.minH);
  SDL_SetWindowSize(win, f.rect.w, f.rect.h);
  SDL_SetWindowPosition(win, f.rect.x, f.rect.y);
}

// The backend reads the pointer from SDL's global mouse state, which on X11 is refreshed only by raw
// device motion: a pointer moved by a remote desktop or by xdotool (XTest) leaves it stale, and
// nothing under the pointer would ever look hovered. The position SDL tracked from this window's own
// motion events is exact, so it wins while the pointer is over (or captured by) this window.
void useTrackedMouse(const Window& w) {
  if (SDL_GetMouseFocus() != w.sdl) return;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

Registry& registry() {
  static Registry r;
  return r;
}

Window* findWindow(WindowId id) {
  for (auto& w : registry().windows)
    if (w->id == id && !w->closing) return w.get();
  return nullptr;
}

Window* findWindowBySdl(uint32_t sdlId) {
  for (auto& w : registry().windows)
    if (w->id.value == sdlId) return w.get();
  return nullptr;
}

util::Result<WindowId> createWindow(const WindowOptions& requested, ViewFn view) {
  WindowOptions options = requested;
  // tools/screenshot and the benchmarks fix the main window's size with CORVO_WINDOW_SIZE=WxH.
  if (registry().windows.empty()) {
    if (const char* size = std::getenv("CORVO_WINDOW_SIZE")) {
      int w = 0, h = 0;
      if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        options.width = w;
        options.height = h;
        options.minWidth = std::min(options.minWidth, w);
        options.minHeight = std::min(options.minHeight, h);
      }
    }
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.titleBar == TitleBar::Custom) flags |= SDL_WINDOW_BORDERLESS;
  auto w = std::make_unique<Window>();
  w->options = options;
  w->view = std::move(view);
  w->sdl = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!w->sdl) return util::fail(std::string("SDL_CreateWindow: ") + SDL_GetError());
  w->gl = SDL_GL_CreateContext(w->sdl);
  if (!w->gl) {
    std::string err = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
    SDL_DestroyWindow(w->sdl);
    return util::fail(err);
  }
  SDL_GL_MakeCurrent(w->sdl, w->gl);
  startup_trace::mark("gl-context");
  // Only the main window waits for vertical sync, so two windows drawing in one pass do not halve
  // the frame rate.
  SDL_GL_SetSwapInterval(registry().windows.empty() ? 1 : 0);
  fitToDisplay(w->sdl, options);
  w->id = WindowId{SDL_GetWindowID(w->sdl)};
  if (options.titleBar == TitleBar::Custom && SDL_SetWindowHitTest(w->sdl, hitTest, w.get()) != 0)
    util::logf("SDL_SetWindowHitTest: %s", SDL_GetError());

  ImGuiContext* previous = ImGui::GetCurrentContext();
  w->ctx = hostctx::create();
  ImGui_ImplSDL2_InitForOpenGL(w->sdl, w->gl);
  ImGui_ImplOpenGL3_Init(kGlslVersion);
  createDeviceObjectsWithoutFonts();
  startup_trace::mark("shaders");
  w->fontTexture = uploadAtlas(*ImGui::GetIO().Fonts);
  w->fontBuild = fonts::buildCount();
  startup_trace::mark("atlas-upload");
  ImGui::SetCurrentContext(previous);

  SDL_ShowWindow(w->sdl);
  WindowId id = w->id;
  Registry& r = registry();
  if (!r.main) r.main = id;
  r.windows.push_back(std::move(w));
  return id;
}

void destroyWindow(Window& w) {
  SDL_GL_MakeCurrent(w.sdl, w.gl);
  ImGui::SetCurrentContext(w.ctx);
  deleteFontTexture(w.fontTexture);
  w.fontTexture = nullptr;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(w.ctx);  // the atlas belongs to ui::fonts and survives
  ImGui::SetCurrentContext(nullptr);
  w.ctx = nullptr;
  SDL_GL_DeleteContext(w.gl);
  SDL_DestroyWindow(w.sdl);
  w.gl = nullptr;
  w.sdl = nullptr;
}

void drawWindow(Window& w) {
  Registry& r = registry();
  SDL_GL_MakeCurrent(w.sdl, w.gl);
  ImGui::SetCurrentContext(w.ctx);
  if (w.fontBuild != fonts::buildCount()) uploadFontTexture(w);
  ImGui_ImplOpenGL3_NewFrame();
  // The atlas is shared: each context draws with its own texture of it.
  ImGui::GetIO().Fonts->SetTexID(w.fontTexture);
  ImGui_ImplSDL2_NewFrame();
  useTrackedMouse(w);
  w.regions = {};
  r.current = w.id;
  r.inFrame = true;
  ImGui::NewFrame();
  hostctx::drawRoot(w.view);
  ImGui::Render();
  startup_trace::mark("first-layout");
  r.inFrame = false;
  r.current = {};
  const ImGuiIO& io = ImGui::GetIO();
  glViewport(0, 0, static_cast<int>(io.DisplaySize.x * io.DisplayFramebufferScale.x),
             static_cast<int>(io.DisplaySize.y * io.DisplayFramebufferScale.y));
  ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  glClearColor(bg.x, bg.y, bg.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  startup_trace::mark("first-draw");
  SDL_GL_SwapWindow(w.sdl);
}

void adoptNewAtlas() {
  for (auto& w : registry().windows) {
    if (w->fontBuild == fonts::buildCount()) continue;
    SDL_GL_MakeCurrent(w->sdl, w->gl);
    ImGui::SetCurrentContext(w->ctx);
    uploadFontTexture(*w);
  }
}

void handleWindowEvent(Window& w, const SDL_Event& ev) {
  ImGui::SetCurrentContext(w.ctx);
  if (input_tap::isKeyboard(ev)) {
    input_tap::route(w.id, ev);
    return;
  }
  ImGui_ImplSDL2_ProcessEvent(&ev);
  if (ev.type != SDL_WINDOWEVENT) return;
  switch (ev.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      requestClose(w.id);
      break;
    case SDL_WINDOWEVENT_HIT_TEST:
      // SDL reports presses on the title bar only by this event; two on the drag area in quick
      // succession are a double click. The Windows driver sends it for every hit test (mouse moves
      // too), and there the system maximises on a caption double click by itself.
      if (w.lastHit == SDL_HITTEST_DRAGGABLE && !systemHandlesCaptionDoubleClick()) {
        uint32_t now = SDL_GetTicks();
        if (w.lastDragPressMs && now - w.lastDragPressMs < kDoubleClickMs) {
          toggleMaximize(w.id);
          w.lastDragPressMs = 0;
        } else {
          w.lastDragPressMs = now;
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace hostimpl

using hostimpl::findWindow;
using hostimpl::registry;

util::Result<WindowId> openWindow(const WindowOptions& options, ViewFn view) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return util::fail("the UI host is not running");
  return hostimpl::createWindow(options, std::move(view));
}

void closeWindow(WindowId id) {
  if (auto* w = findWindow(id)) w->closing = true;
}

void requestClose(WindowId id) {
  auto* w = findWindow(id);
  if (!w) return;
  if (w->closeHandler && w->closeHandler() == Decision::Refuse) return;
  // The handler may have closed it already.
  if ((w = findWindow(id))) w->closing = true;
}

bool isOpen(WindowId id) { return findWindow(id) != nullptr; }
WindowId currentWindow() { return registry().current; }
WindowId mainWindow() { return registry().main; }

void setCloseHandler(WindowId id, std::function<Decision()> handler) {
  if (auto* w = findWindow(id)) w->closeHandler = std::move(handler);
}

void setTitle(WindowId id, std::string_view title) {
  if (auto* w = findWindow(id)) SDL_SetWindowTitle(w->sdl, std::string(title).c_str());
}

void raise(WindowId id) {
  auto* w = findWindow(id);
  if (!w) return;
  if (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w->sdl);
  SDL_ShowWindow(w->sdl);
  SDL_RaiseWindow(w->sdl);
}

void minimize(WindowId id) {
  if (auto* w = findWindow(id)) SDL_MinimizeWindow(w->sdl);
}

void toggleMaximize(WindowId id) {
  auto* w = findWindow(id);
  if (!w) return;
  if (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED)
    SDL_RestoreWindow(w->sdl);
  else
    SDL_MaximizeWindow(w->sdl);
  requestFrame();
}

bool isMaximized(WindowId id) {
  auto* w = findWindow(id);
  return w && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED);
}

void setFullscreen(WindowId id, Fullscreen mode) {
  if (auto* w = findWindow(id)) {
    SDL_SetWindowFullscreen(w->sdl, mode == Fullscreen::On ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    requestFrame();
  }
}

bool isFullscreen(WindowId id) {
  auto* w = findWindow(id);
  return w && (SDL_GetWindowFlags(w->sdl) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void setUnsaved(WindowId id, Unsaved mark) {
  if (auto* w = findWindow(id)) w->unsaved = mark;
}

bool isUnsaved(WindowId id) {
  auto* w = findWindow(id);
  return w && w->unsaved == Unsaved::Yes;
}

void reportTitleBar(TitleBarRegions regions) {
  if (auto* w = findWindow(registry().current)) w->regions = std::move(regions);
}

}  // namespace ui

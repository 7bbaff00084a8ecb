// Internal to the host: one OS window's record (SDL window, GL context, ImGui context, view, title
// bar regions, handlers) and the registry of open windows. UI thread only; used by host.cpp,
// window.cpp and window_icon.cpp, never by views.
#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/host.h"

struct ImGuiContext;

namespace ui::hostimpl {

struct Window {
  WindowId id;
  SDL_Window* sdl = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* ctx = nullptr;
  ViewFn view;
  WindowOptions options;
  std::function<Decision()> closeHandler;
  Unsaved unsaved = Unsaved::No;
  bool closing = false;  // destroyed after the current frame
  TitleBarRegions regions;
  // Font texture of this context and the atlas build it holds.
  void* fontTexture = nullptr;
  int fontBuild = -1;
  // Double-click detection on the drag area (the press never reaches ImGui there).
  SDL_HitTestResult lastHit = SDL_HITTEST_NORMAL;
  uint32_t lastDragPressMs = 0;
};

struct Registry {
  std::vector<std::unique_ptr<Window>> windows;
  WindowId main;
  WindowId current;
  bool inFrame = false;
};

Registry& registry();
Window* findWindow(WindowId id);
Window* findWindowBySdl(uint32_t sdlId);

// Creates the SDL window, GL context, ImGui context and backends.
util::Result<WindowId> createWindow(const WindowOptions& options, ViewFn view);
// Tears down one window (ImGui backends, context, GL context, SDL window). The shared atlas stays.
void destroyWindow(Window& w);
// Draws one frame of the window and presents it.
void drawWindow(Window& w);
// Points every window's context at a newly swapped-in atlas and uploads its texture, so no context
// keeps the old atlas.
void adoptNewAtlas();
// Feeds one SDL event to the window's ImGui context; handles its window events.
void handleWindowEvent(Window& w, const SDL_Event& ev);

}  // namespace ui::hostimpl

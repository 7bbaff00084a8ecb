// The UI host: SDL2 windows with an OpenGL 3 context and their own ImGui context each (the workbench
// and the About window), one shared font atlas, the event loop that sleeps until an event, a post, a
// due timer or an animation frame, and the window operations. UI thread only (the thread that calls
// run); workers reach it through ui::post. Called by main.cpp, app/ and tools/demo.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/fonts.h"
#include "ui/host_types.h"
#include "util/result.h"

namespace ui {

// Draws one window's content; called every frame the window draws, with its ImGui context current.
using ViewFn = std::function<void()>;

// Why the host could not start. NoDisplay: no display answered (SDL could not start its video, or
// only found its drivers that draw nowhere); Other: anything else, such as the fonts.
struct StartFailure {
  enum class Kind { NoDisplay, Other } kind = Kind::Other;
  std::string detail{};  // the library's own words; may be empty
};

struct HostOptions {
  FontSetup fonts;
  // Frames drawn after the last input event, so hover and press states settle.
  int framesAfterInput = 2;
  // Called on the calling thread, before run returns 1, when the host cannot start.
  std::function<void(const StartFailure&)> startFailed{};
};

struct WindowOptions {
  std::string title = "Corvo";
  int width = 1280, height = 800;
  int minWidth = 640, minHeight = 400;
  // Custom: the system title bar is hidden; the view draws its own and reports its regions.
  TitleBar titleBar = TitleBar::Custom;
  // Pixels along each edge of a custom-title-bar window that resize it.
  int resizeEdge = 5;
};

// The regions of a custom title bar, reported by the view every frame (window coordinates).
struct TitleBarRegions {
  std::vector<Rect> drag{};     // moves the window; a double click maximises or restores
  std::vector<Rect> buttons{};  // our own buttons inside the drag area: clicks reach the view
};

// Starts SDL, OpenGL and the fonts, calls onReady (which opens the windows), runs the loop until
// quit or until the last window closed, runs the will-quit handler, cancels waits in flight and
// tears everything down. Returns the exit code (1 when the host could not start; the reason is logged
// and handed to options.startFailed). A video driver that shows nothing (SDL's "offscreen" and
// "dummy", which it falls back to when no display answers) counts as no display unless
// SDL_VIDEODRIVER asks for it.
int run(const HostOptions& options, const std::function<void()>& onReady);

// Opens a window. The first window opened is the main window; closing it ends the loop. The
// environment variable CORVO_WINDOW_SIZE=WxH overrides the main window's size (screenshots,
// benchmarks). The size is fitted into the usable area of the display the window opens on and the
// window is centred there (window_fit.h). The view runs inside a root ImGui window that fills the
// OS window, without padding.
util::Result<WindowId> openWindow(const WindowOptions& options, ViewFn view);
// Closes the window after the current frame, without asking its close handler.
void closeWindow(WindowId id);
// Asks the window's close handler (as the title bar's close button does); closes when allowed.
void requestClose(WindowId id);
bool isOpen(WindowId id);
// The window whose view is being drawn (0 outside a frame).
WindowId currentWindow();
WindowId mainWindow();

// Each window's close handler may refuse a close request (unsaved work). Default: allow.
void setCloseHandler(WindowId id, std::function<Decision()> handler);
// The quit handler may refuse a quit request (SDL_QUIT, requestQuit). Default: allow.
void setQuitHandler(std::function<Decision()> handler);
// Runs once when the loop ends, before the windows go away.
void setWillQuitHandler(std::function<void()> handler);
// Asks the quit handler; ends the loop when it allows.
void requestQuit();
// Ends the loop after the current frame without asking the quit handler.
void exitLoop(int code);

// Window operations (UI thread).
void setTitle(WindowId id, std::string_view title);
// Sets the window icon from PNG bytes; dimensions are checked before decoding.
util::Status setIcon(WindowId id, std::span<const uint8_t> png);
void raise(WindowId id);
void minimize(WindowId id);
void toggleMaximize(WindowId id);
bool isMaximized(WindowId id);
void setFullscreen(WindowId id, Fullscreen mode);
bool isFullscreen(WindowId id);
// Stored only: the view decides how to show it (the title's "●" on Linux).
void setUnsaved(WindowId id, Unsaved mark);
bool isUnsaved(WindowId id);
// The view of the current window reports its title bar regions every frame.
void reportTitleBar(TitleBarRegions regions);

}  // namespace ui

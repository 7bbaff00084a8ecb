// The App record: the lifecycle of one workbench window process (New, Start, setRoot, Close), the
// window, the settings, the workspace root, the open documents and the services that capabilities are
// given (core/services.h). It holds no capability's state and no capability's callback: capabilities
// live in folders of their own and plug in through the services (capabilities.cpp lists them). Owned
// by the UI thread; workers post closures (ui::post).
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/services.h"
#include "app/settings.h"
#include "ui/layout.h"
#include "ui/fonts.h"
#include "ui/host_types.h"
#include "ui/style.h"
#include "util/version.h"

namespace ui {
struct StartFailure;
}

namespace app {

// What the window title needs of the active document.
struct ActiveDocTitle {
  std::string path;
  bool modified = false;
};

struct ThemeWatch;
struct Doc;
struct DocsState;

struct App {
  ~App();

  // ---- Core ---------------------------------------------------------------------------------
  ui::WindowId win;         // the workbench window; 0 until Start
  std::string root;         // the open workspace folder as it was opened; empty when none
  ui::Theme th;             // the current window theme
  bool light = false;       // the chrome is light
  bool iconLight = false;   // which theme the window icon was last set for
  bool allowExit = false;   // a confirmed exit is under way; the guards let it pass
  bool exitPending = false; // an unsaved-changes question for exit is open
  bool wantFocus = false;   // the next frame moves keyboard focus into the active editor
  ui::WindowId aboutWin;    // the About window once created
  bool forcedLight = false; // CORVO_LIGHT=1: light for this run whatever the settings say
  std::optional<bool> systemLight_;  // the system's preference as last read (start, then the poll)
  float lastW = 0, lastH = 0;  // window size seen in the previous frame

  // ---- Settings -----------------------------------------------------------------------------
  settings set;      // the saved settings
  settings setDlg;   // the settings dialog's working copy
  settings applied;  // what the chrome and the editors show now

  // ---- Documents (docs/docs.h) --------------------------------------------------------------
  std::vector<std::shared_ptr<Doc>> docs;  // the open documents in tab order
  std::string active;                      // the active document's path; empty when none
  std::shared_ptr<DocsState> docsState;    // file watcher and the writes in flight

  // ---- Services -------------------------------------------------------------------------------
  // After the documents, so that capabilities' per-document state goes before the documents do.
  Services services{*this};

  // ---- Lifecycle (app.cpp) ------------------------------------------------------------------
  // Called once when the host is ready: opens the window, sets its icon, starts the theme watch,
  // installs the quit handlers and opens the command line's folder or nothing.
  void Start();
  // The shutdown sequence (the host's will-quit).
  void Close();
  // Ends the program at once after a confirmed quit: Close does not run (no session save, no exit
  // snapshots), but child processes are still ended.
  void exitNow();
  // Makes `folder` the open workspace (no unsaved-changes check).
  void setRoot(const std::string& folder);
  // Forgets cached directory listings so the tree re-reads them (posted).
  void Refresh();
  // Asks for a folder and opens it as a project.
  void OpenFolderDialog();
  // Opens a folder as the project: here, or in a new window when this one shows another project and
  // the user says so; unsaved documents are asked about first.
  void OpenProject(const std::string& folder);
  // Sets the window title from root, the active document and its modified state.
  void syncTitle();
  // The active document's path and unsaved state, or nullopt with no active document.
  std::optional<ActiveDocTitle> activeDocTitle();

  // ---- Chrome (chrome.cpp) --------------------------------------------------------------------
  void applyChrome(const settings& s);
  void SetLight(bool light);
  void ToggleSoftWrap();
  // Polls the system preference every 2 s while the effective theme is "system".
  void watchSystemTheme();
  // What the poll brings back to the UI thread: re-applies the chrome when the effective theme is
  // "system", nothing forces light and the system's value differs from the chrome.
  void themeTick(bool systemLight);
  // 120 ms later the view focuses the active editor.
  void focusEditorSoon();

  // ---- Editor text size (font_setup.cpp) -------------------------------------------------------
  // The session's zoom in points on top of the configured editor size; never stored.
  float editorZoom = 0;
  // The configured editor size with the session's zoom, within 6..72.
  float editorTextSize() const;
  // Rebuilds the shared atlas between frames when the interface scale or family, the editor family
  // or the editor size of `s` (with the zoom) is not what it holds.
  void applyFonts(const settings& s);
  // Ctrl+= (Ctrl++), Ctrl+- and Ctrl+0: one point larger, smaller, back to the configured size.
  void ZoomIn();
  void ZoomOut();
  void ZoomReset();

  // ---- Settings (settings_apply.cpp) ----------------------------------------------------------
  void applySettings(const settings& s);
  void previewLanguage(const std::string& code);
  void persistSettings();

  // ---- Workbench layout (workbench/layout_commands.cpp) ----------------------------------------
  // Shows or hides the sidebar.
  void ToggleSidebar();
  // Shows or hides the bottom panel: hiding gives the editor the focus 120 ms later, showing raises a
  // height below 80 to 168.
  void TogglePanel();
  // Hides the panel when it shows `page`, else shows it on that page (the same height rule).
  void togglePanelPage(const std::string& page);
  // A rail button of a sidebar view: hides the sidebar when it shows that view, else shows it.
  void toggleSidebarView(const std::string& view);

  // ---- Views (workbench/, about/) -----------------------------------------------------------
  // The whole workbench window, once per frame.
  void view();
  // The window's own title bar: logo, title, drag area and the window buttons. The full title bar
  // with its menu button replaces it when menus land.
  ui::Node titleBar();
  // The in-window menu's open pop-up above the view.
  void menuLayer();
  // The view with no folder open: logo, name, tagline, "Open Folder", the shortcut hint and the
  // recent-projects list (recentList) when it exists.
  ui::Node welcomeView();
  // Opens the About window or brings it to the front.
  void About();
  void aboutView();
  // The workbench with a folder open: the editor area's first slot with something to show; the
  // rail, sidebar and panel join it from their slots.
  ui::Node workbenchView();

 private:
  void setWindowIcon(ui::WindowId id, const char* failureLog);
  // resolveLight, but a "system" theme uses the last value the poll read: asking the system may
  // take a helper process, which the UI thread does not wait for after start.
  bool lightOf(const settings& s) const;
  int themeTimer_ = 0;
  std::shared_ptr<ThemeWatch> themeWatch_;
};

// Builds the record: defaults, settings loaded, language selected, light resolved (CORVO_LIGHT),
// interface scale and theme.
std::unique_ptr<App> New();
// Registers the core's commands (open folder, refresh, the editor text size, About). Called once by
// New, before the capabilities.
void installCoreCommands(Services& s);

// Says on standard error, in the interface language, that no window could be opened and why. The
// process then ends with a failure status. Called by main (the host could not start) and by Start
// (the window could not be created).
void reportStartFailure(const ui::StartFailure& failure);

// Non-blocking message dialogs callable from any thread: the caller returns at once and a worker
// waits for the dialog. Nothing is shown while there is no window.
void alert(const std::string& title, const std::string& message);
void info(const std::string& title, const std::string& message);

// The window title for a workspace and an active document (nullopt: none); empty when the title is
// left as it is (no workspace).
std::string windowTitle(const std::string& root, const std::optional<ActiveDocTitle>& doc);

// The font setup for a settings record: interface family and scale, the sizes the views use, the
// editor's family and its size (the configured one, or `editorSize` with the session's zoom).
ui::FontSetup fontSetupFor(const settings& s);
ui::FontSetup fontSetupFor(const settings& s, float editorSize);

// "CORVO_LIGHT" exactly "1", or else "TARNWOOD_LIGHT" exactly "1".
bool lightForcedByEnv();

// The title bar's close button under the pointer: the red every desktop uses for it, in both themes,
// with a white cross.
inline constexpr ui::Color kCloseHover = ui::rgb(0xE81123);
inline constexpr ui::Color kClosePressed = ui::rgb(0xF1707A);

// The product's version, shown on the welcome view and in About.
inline const char* version() { return util::productVersion(); }

}  // namespace app

// Applying settings to the running window, the interface-language preview and persisting the
// settings dialog's copy (see app.h). UI thread only.
#include "app/app.h"
#include "i18n/catalog.h"
#include "ui/host.h"
#include "ui/loop.h"

namespace app {

void App::applySettings(const settings& s) {
  if (s == applied) return;
  settings before = applied;
  applied = s;
  if (s.Language != before.Language) previewLanguage(s.Language);
  if (s.Theme != before.Theme || s.Light != before.Light || s.Accent != before.Accent ||
      s.UIFontFamily != before.UIFontFamily || s.UIFontSize != before.UIFontSize) {
    applyChrome(s);
  } else if (s.FontFamily != before.FontFamily || s.FontSize != before.FontSize) {
    applyFonts(s);
  }
  services.events.settingsChanged.emit(before, s);
  ui::post({});
}

void App::previewLanguage(const std::string& code) {
  if (!i18n::SetLang(code)) return;
  if (aboutWin && ui::isOpen(aboutWin)) ui::setTitle(aboutWin, i18n::T("about.title"));
  // Menus take their titles from the catalog as they are drawn: nothing to rebuild.
  ui::post({});
}

void App::persistSettings() {
  setDlg.Languages = normalizeLangOverrides(setDlg.Languages);
  applySettings(setDlg);
  set = setDlg;  // the override map is a value: later dialog edits do not reach set
  // A "system" theme records the system's state at this moment. A light theme forced by the
  // environment is for this run only and is never written.
  set.Light = forcedLight ? lightOf(setDlg) : light;
  saveSettings(set);
}

}  // namespace app

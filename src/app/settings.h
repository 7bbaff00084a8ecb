// The user's preferences: the `settings` record with its JSON file shape (key order, omissions,
// 2-space indent, floats as written by a person), loading with normalisation, atomic saving, the theme
// resolution and the interface scale. The record is read and written on the UI thread; workers may
// read fields of App::set without locking. The App operations that apply settings are in app.h.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace app {

// A per-language server override, keyed by the language id of the language table.
struct langOverride {
  bool Disabled = false;  // no server is started for this language
  std::string Command;    // the server command to run instead of the table's candidates
  std::string Args;       // its arguments, split at white space
  friend bool operator==(const langOverride&, const langOverride&) = default;
};

using langOverrides = std::map<std::string, langOverride>;

// Fields in the order of the keys in the saved file.
struct settings {
  std::string Language = "zh-CN";
  float FontSize = 13;
  std::string FontFamily;
  std::string UIFontFamily;
  float UIFontSize = 13;
  std::string Accent;
  float LineHeight = 1.4f;
  int TabSize = 4;
  bool Spaces = false;
  bool SoftWrap = false;
  bool FormatOnSave = true;
  bool OrganizeImports = true;
  bool Light = false;
  std::string Theme;  // "dark", "light", "system"; empty only when no file was read
  bool History = true;
  bool AutoSnapshot = true;
  bool InlayHints = true;
  bool TranslateDocs = true;
  std::string AIBaseURL;
  std::string AIAPIKey;  // the key itself in memory; never written in clear (see settings_secret.h)
  std::string AIModel;
  std::optional<langOverrides> Languages;  // absent when empty
  friend bool operator==(const settings&, const settings&) = default;
};

// ---- File shape ---------------------------------------------------------------------------------

// The file text for a record, with `storedKey` in place of the API key (its protected form, or
// empty when nothing may be written). Keys in field order; "theme" and "languages" left out when
// empty; inside an override "disabled", "command", "args" left out when false or empty.
std::string encodeSettings(const settings& s, std::string_view storedKey);

// Reads a file's text over the defaults (missing keys keep them, unknown keys are ignored, numbers
// beyond a field's range count as missing) and normalises the result. The API key field is returned
// as stored (not yet unprotected). An error (a NUL byte too) keeps the parser's words; the caller
// then uses the defaults in full.
util::Result<settings> decodeSettings(std::string_view text);

// The load-time normalisation: a UI font size of 0 or less becomes 13, overrides are normalised, a
// theme other than the three names follows `Light`.
void normalizeSettings(settings& s);

// Trims each override's command and arguments and keeps an override only when it disables the
// language or says something; nullopt when nothing is left.
std::optional<langOverrides> normalizeLangOverrides(const std::optional<langOverrides>& m);

// False only when the override stored for `langId` has Disabled set.
bool langEnabled(const settings& s, std::string_view langId);

// ---- Files --------------------------------------------------------------------------------------

// configDir + "settings.json", or empty when the configuration folder is unknown.
std::string settingsPath();

// The settings from `path`: the defaults (Theme empty) when the file is missing or unreadable; the
// full defaults and "读取设置失败: %v" in the log when it is damaged. Never fails.
settings loadSettingsFrom(const std::string& path);
settings loadSettings();

// Writes the record to `path` (folder created 0755) through the document save's replace: a new file
// gets mode 0644; links, other names, the owner and a read-only or foreign file are kept as a
// document save keeps them. A file there that does not decode is first kept beside it as
// "settings.json.damaged" (logged). Failures are logged as "保存设置失败: %v" and returned.
util::Status saveSettingsTo(const std::string& path, const settings& s);
// Writes the record to settingsPath() on the settings writer's worker (storing the API key may wait
// on the secret store): writes keep their order and only the latest of several waiting is written.
void saveSettings(const settings& s);
// Waits until every requested settings write has finished (shutdown, tests).
void flushSettingsWrites();

// ---- Theme and scale ----------------------------------------------------------------------------

// "dark", "light" or "system": Theme when it is one of them, else after Light.
std::string effectiveTheme(const settings& s);
// Whether the chrome is light; "system" asks systemLightTheme.
bool resolveLight(const settings& s);
// Whether the system asks applications for a light theme (dark when it cannot tell).
bool systemLightTheme();

// Sizes as they are used: the file keeps what the user wrote, the views clamp.
float editorFontSize(const settings& s);    // 6..72
float editorLineHeight(const settings& s);  // 1..3
int editorTabSize(const settings& s);       // 1..16
// UIFontSize / 13 with UIFontSize at most 48; 1 when it is 0 or less.
float interfaceScaleOf(const settings& s);

// The process-wide interface scale, set at start and whenever the chrome is applied. Interface
// text sizes are given unscaled: the toolkit draws a size of n at n x scale (its font setup carries
// the same factor).
float uiScale();
void setUIScale(float scale);
// The size to ask the toolkit for so a text is drawn at exactly n pixels whatever the scale (the
// few texts that do not follow the interface size: the product name, the platform line).
float fixedTextSize(float n);

}  // namespace app

// The settings record's file shape, loading, saving and theme resolution (see settings.h).
#include "app/settings.h"

#include "app/damaged_copy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/damaged_copy.h"
#include "app/dirs.h"
#include "app/settings_secret.h"
#include "platform/doc_file.h"
#include "platform/paths.h"
#include "platform/system_theme.h"
#include "util/atomic_file.h"
#include "util/json.h"
#include "util/log.h"

namespace app {
namespace {

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

// A 32-bit float as a person wrote it: 13 stays 13, 1.4 stays 1.4 (not 1.399999976158142). The
// shortest decimal that reads back as the same float is re-read as a double for the encoder. A value
// with no JSON form (infinity, NaN) is written as the default that reading it back would give.
ojson floatValue(float f, float def) {
  if (!std::isfinite(f)) f = def;
  if (f == std::trunc(f) && std::fabs(f) < 1e15f) return static_cast<int64_t>(f);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

std::string trimSpace(std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Field readers: a missing key or null keeps the default; a value of the wrong type is an error
// that names the key.
struct Reader {
  const json& obj;
  std::string err;

  const json* find(const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
  }
  void wrong(const char* key, const char* want, const json& v) {
    if (err.empty()) err = util::format("%s: want %s, found %s", key, want, v.type_name());
  }
  void str(const char* key, std::string& out) {
    if (const json* v = find(key)) {
      if (v->is_string()) out = v->get<std::string>();
      else wrong(key, "string", *v);
    }
  }
  void boolean(const char* key, bool& out) {
    if (const json* v = find(key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else wrong(key, "boolean", *v);
    }
  }
  // A number beyond the range of the field (1e39 for a float) is treated as absent: the default.
  void number(const char* key, float& out) {
    if (const json* v = find(key)) {
      if (!v->is_number()) return wrong(key, "number", *v);
      const double d = v->get<double>();
      if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) out = static_cast<float>(d);
    }
  }
  void integer(const char* key, int& out) {
    if (const json* v = find(key)) {
      const double d = v->is_number() ? v->get<double>() : NAN;
      if (!v->is_number() || (std::isfinite(d) && d != std::trunc(d))) return wrong(key, "integer", *v);
      if (d >= -2147483648.0 && d <= 2147483647.0) out = static_cast<int>(d);
    }
  }
};

bool knownTheme(std::string_view t) { return t == "dark" || t == "light" || t == "system"; }

}  // namespace

std::string encodeSettings(const settings& s, std::string_view storedKey) {
  ojson j = ojson::object();
  j["language"] = s.Language;
  const settings defaults;
  j["fontSize"] = floatValue(s.FontSize, defaults.FontSize);
  j["fontFamily"] = s.FontFamily;
  j["uiFontFamily"] = s.UIFontFamily;
  j["uiFontSize"] = floatValue(s.UIFontSize, defaults.UIFontSize);
  j["accent"] = s.Accent;
  j["lineHeight"] = floatValue(s.LineHeight, defaults.LineHeight);
  j["tabSize"] = s.TabSize;
  j["spaces"] = s.Spaces;
  j["softWrap"] = s.SoftWrap;
  j["formatOnSave"] = s.FormatOnSave;
  j["organizeImports"] = s.OrganizeImports;
  j["light"] = s.Light;
  if (!s.Theme.empty()) j["theme"] = s.Theme;
  j["history"] = s.History;
  j["autoSnapshot"] = s.AutoSnapshot;
  j["inlayHints"] = s.InlayHints;
  j["translateDocs"] = s.TranslateDocs;
  j["aiBaseUrl"] = s.AIBaseURL;
  j["aiApiKey"] = std::string(storedKey);
  j["aiModel"] = s.AIModel;
  if (s.Languages && !s.Languages->empty()) {
    ojson langs = ojson::object();
    for (const auto& [id, o] : *s.Languages) {
      ojson e = ojson::object();
      if (o.Disabled) e["disabled"] = true;
      if (!o.Command.empty()) e["command"] = o.Command;
      if (!o.Args.empty()) e["args"] = o.Args;
      langs[id] = std::move(e);
    }
    j["languages"] = std::move(langs);
  }
  // Invalid UTF-8 in a text field is replaced rather than allowed to throw.
  return util::dumpJson(j, 2);
}

util::Result<settings> decodeSettings(std::string_view text) {
  // The parser takes a NUL byte for the end of the text; in JSON it is never valid.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return util::fail(util::format("NUL byte at byte %d", static_cast<int64_t>(nul)));
  }
  json j;
  try {
    j = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // Position and kind only: the parser's own message quotes the text near the fault, which may
    // hold an API key written in clear by an older version.
    return util::fail(util::format("parse error %d at byte %d", e.id, static_cast<int64_t>(e.byte)));
  } catch (const json::exception& e) {
    return util::fail(util::format("json error %d", e.id));
  }
  if (!j.is_object()) return util::fail(util::format("want an object, found %s", j.type_name()));
  settings s;
  Reader r{j, {}};
  r.str("language", s.Language);
  r.number("fontSize", s.FontSize);
  r.str("fontFamily", s.FontFamily);
  r.str("uiFontFamily", s.UIFontFamily);
  r.number("uiFontSize", s.UIFontSize);
  r.str("accent", s.Accent);
  r.number("lineHeight", s.LineHeight);
  r.integer("tabSize", s.TabSize);
  r.boolean("spaces", s.Spaces);
  r.boolean("softWrap", s.SoftWrap);
  r.boolean("formatOnSave", s.FormatOnSave);
  r.boolean("organizeImports", s.OrganizeImports);
  r.boolean("light", s.Light);
  r.str("theme", s.Theme);
  r.boolean("history", s.History);
  r.boolean("autoSnapshot", s.AutoSnapshot);
  r.boolean("inlayHints", s.InlayHints);
  r.boolean("translateDocs", s.TranslateDocs);
  r.str("aiBaseUrl", s.AIBaseURL);
  r.str("aiApiKey", s.AIAPIKey);
  r.str("aiModel", s.AIModel);
  if (const json* langs = r.find("languages")) {
    if (!langs->is_object()) {
      r.wrong("languages", "object", *langs);
    } else {
      langOverrides m;
      for (auto it = langs->begin(); it != langs->end(); ++it) {
        langOverride o;
        if (it->is_object()) {
          Reader lr{*it, {}};
          lr.boolean("disabled", o.Disabled);
          lr.str("command", o.Command);
          lr.str("args", o.Args);
          if (!lr.err.empty() && r.err.empty()) r.err = "languages." + it.key() + "." + lr.err;
        } else if (!it->is_null()) {
          r.wrong("languages entry", "object", *it);
        }
        m[it.key()] = std::move(o);
      }
      s.Languages = std::move(m);
    }
  }
  if (!r.err.empty()) return util::fail(r.err);
  normalizeSettings(s);
  return s;
}

void normalizeSettings(settings& s) {
  if (!(s.UIFontSize > 0)) s.UIFontSize = 13;
  s.Languages = normalizeLangOverrides(s.Languages);
  if (!knownTheme(s.Theme)) s.Theme = s.Light ? "light" : "dark";
}

std::optional<langOverrides> normalizeLangOverrides(const std::optional<langOverrides>& m) {
  if (!m) return std::nullopt;
  langOverrides out;
  for (const auto& [id, o] : *m) {
    langOverride n{o.Disabled, trimSpace(o.Command), trimSpace(o.Args)};
    if (n.Disabled || !n.Command.empty() || !n.Args.empty()) out[id] = std::move(n);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

bool langEnabled(const settings& s, std::string_view langId) {
  if (!s.Languages) return true;
  auto it = s.Languages->find(std::string(langId));
  return it == s.Languages->end() || !it->second.Disabled;
}

std::string settingsPath() {
  std::string dir = configDir();
  if (dir.empty()) return {};
  return platform::joinPath(dir, "settings.json");
}

settings loadSettingsFrom(const std::string& path) {
  settings defaults;
  if (path.empty()) return defaults;
  // A settings file is small; anything over 16 MiB, a folder or a device is not one.
  auto text = util::readFile(path, 16u << 20);
  if (!text) return defaults;
  auto parsed = decodeSettings(*text);
  if (!parsed) {
    util::logf("读取设置失败: %v", parsed.error());
    return defaults;
  }
  settings s = std::move(*parsed);
  // The first frame never waits on a keyring: a stored key is opened later, on a worker.
  s.AIAPIKey = keyDeferred(s.AIAPIKey);
  return s;
}

settings loadSettings() { return loadSettingsFrom(settingsPath()); }

util::Status saveSettingsTo(const std::string& path, const settings& s) {
  if (path.empty()) return {};
  std::string dir = platform::parentPath(path);
  auto made = util::makeDirs(dir);
  if (!made) {
    util::logf("保存设置失败: %v", made.error());
    return made;
  }
  if (auto kept = keepDamagedCopy(path, [](std::string_view t) { return decodeSettings(t).ok(); }); !kept) {
    util::logf("保存设置失败: %v", kept.error());
    return kept;
  }
  // The document save's replace: links, other names, owner and a read-only file are kept as they are.
  std::string text = encodeSettings(s, storedFormOfKey(s.AIAPIKey));
  auto wrote = platform::replaceFile(path, text);
  if (!wrote) {
    util::logf("保存设置失败: %v", wrote.error());
    return wrote.failure();
  }
  return {};
}


std::string effectiveTheme(const settings& s) {
  if (knownTheme(s.Theme)) return s.Theme;
  return s.Light ? "light" : "dark";
}

bool resolveLight(const settings& s) {
  std::string t = effectiveTheme(s);
  if (t == "light") return true;
  if (t == "dark") return false;
  return systemLightTheme();
}

bool systemLightTheme() { return platform::systemPrefersLight(); }

float editorFontSize(const settings& s) {
  return std::isfinite(s.FontSize) ? std::clamp(s.FontSize, 6.0f, 72.0f) : 13.0f;
}
float editorLineHeight(const settings& s) {
  return std::isfinite(s.LineHeight) ? std::clamp(s.LineHeight, 1.0f, 3.0f) : 1.4f;
}
int editorTabSize(const settings& s) { return std::clamp(s.TabSize, 1, 16); }

float interfaceScaleOf(const settings& s) {
  if (!(s.UIFontSize > 0) || !std::isfinite(s.UIFontSize)) return 1;
  return std::min(s.UIFontSize, 48.0f) / 13.0f;
}

namespace {
float gScale = 1;  // UI thread
}

float uiScale() { return gScale; }
void setUIScale(float scale) { gScale = scale; }
float fixedTextSize(float n) {
  if (gScale == 1 || !(gScale > 0)) return n;
  return n / gScale;
}

}  // namespace app

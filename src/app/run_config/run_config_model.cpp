// Run configurations: records, rules and the file (see run_config_model.h).
#include "app/run_config/run_config_model.h"

#include <openssl/evp.h>

#include <cstdio>

#include <algorithm>
#include "app/session/session_state.h"
#include "platform/paths.h"
#include "util/atomic_file.h"
#include "util/json.h"
#include "util/log.h"
#include "util/strings.h"

namespace app::run_config {

runConfig defaultConfig() { return runConfig{.Name = "默认", .Program = "."}; }

configsFile defaultConfigs() { return configsFile{{defaultConfig()}, 0}; }

// Example: -v "a b" 'c\d' e"" gives four words: -v, a b, c\d and e; a lone "" gives one empty
// argument because it sets inWord.
std::vector<std::string> parseArgs(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  bool inWord = false;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (inWord) out.push_back(std::move(cur));
      cur.clear();
      inWord = false;
      ++i;
    } else if (c == '"') {
      inWord = true;
      ++i;
      while (i < s.size() && s[i] != '"') {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) ++i;
        cur += s[i++];
      }
      // An unclosed double quote takes the rest of the line into the word.
      if (i < s.size()) ++i;  // the closing quote
    } else if (c == '\'') {
      inWord = true;
      size_t close = s.find('\'', i + 1);
      // An unclosed single quote likewise runs to the end of the text.
      if (close == std::string_view::npos) close = s.size();
      cur.append(s.substr(i + 1, close - i - 1));
      i = close < s.size() ? close + 1 : close;
    } else {
      inWord = true;
      cur += c;
      ++i;
    }
  }
  if (inWord) out.push_back(std::move(cur));
  return out;
}

// Each line is split at its first '=', so "X=a=b" sets X to "a=b" and "A = 1" sets A to "1"; a
// repeated name keeps the last value.
std::optional<std::map<std::string, std::string>> envFromLines(std::string_view text) {
  std::map<std::string, std::string> env;
  for (const std::string& raw : util::split(text, "\n")) {
    std::string_view line = util::trim(raw);
    if (line.empty() || line.front() == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string name(util::trim(line.substr(0, eq)));
    if (name.empty()) continue;
    env[name] = std::string(util::trim(line.substr(eq + 1)));
  }
  if (env.empty()) return std::nullopt;
  return env;
}

// A relative WorkDir such as "bin" under root "/w" is joined to the root.
std::string cfgWorkDir(const runConfig& c, const std::string& root) {
  std::string_view w = util::trim(c.WorkDir);
  if (w.empty()) return root;
  if (platform::isAbsolutePath(w)) return std::string(w);
  return platform::joinPath(root, w);
}

// Six digest bytes give 12 hex digits; each snprintf call writes two digits and a terminator that
// the next call overwrites, leaving the final one at hex[12]. A digest failure gives an empty key.
std::string runFileKey(const std::string& root) {
  const std::string clean = app::workspaceKey(root);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(clean.data(), clean.size(), md, &n, EVP_sha1(), nullptr) != 1 || n < 6) return {};
  char hex[13];
  for (int i = 0; i < 6; ++i) std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
  return hex;
}

std::string configPath(const std::string& configDir, const std::string& root) {
  // Either part unknown, or an empty key, gives no path, and callers then keep configurations in
  // memory only.
  if (configDir.empty() || root.empty()) return {};
  std::string key = runFileKey(root);
  if (key.empty()) return {};
  return platform::joinPath(configDir, "run-" + key + ".json");
}

namespace {

// A missing or null key keeps the field's default; any wrong type rejects the whole entry, which
// makes the file Damaged.
std::optional<runConfig> decodeOne(const util::json& j) {
  if (!j.is_object()) return std::nullopt;
  runConfig c;
  auto str = [&](const char* key, std::string& out) {
    const util::json* m = util::findMember(j, key);
    if (!m || m->is_null()) return true;
    if (!m->is_string()) return false;
    out = m->get<std::string>();
    return true;
  };
  if (!str("name", c.Name) || !str("program", c.Program) || !str("args", c.Args) || !str("workDir", c.WorkDir) ||
      !str("env", c.Env))
    return std::nullopt;
  if (const util::json* m = util::findMember(j, "stopOnEntry"); m && !m->is_null()) {
    if (!m->is_boolean()) return std::nullopt;
    c.StopOnEntry = m->get<bool>();
  }
  return c;
}

enum class Decoded { List, Single, Empty, Damaged };

// The list form is tried first; a null, absent or empty "configs" falls through to reading the
// root object as a single configuration.
Decoded decode(std::string_view text, configsFile& out) {
  auto j = util::parseJson(text);
  if (!j || !j->is_object()) return Decoded::Damaged;
  if (const util::json* list = util::findMember(*j, "configs"); list && !list->is_null()) {
    if (!list->is_array()) return Decoded::Damaged;
    configsFile f;
    for (const util::json& e : *list) {
      auto c = decodeOne(e);
      if (!c) return Decoded::Damaged;
      f.Configs.push_back(std::move(*c));
    }
    f.Active = static_cast<int>(util::intOr(*j, "active", 0));
    if (!f.Configs.empty()) {
      // An out-of-range "active" is reset to the first entry rather than rejected.
      if (f.Active < 0 || f.Active >= static_cast<int>(f.Configs.size())) f.Active = 0;
      out = std::move(f);
      return Decoded::List;
    }
  }
  auto one = decodeOne(*j);
  if (!one) return Decoded::Damaged;
  // A single-form object with no program and no arguments counts as empty, so the default is used
  // and nothing is renamed.
  if (one->Program.empty() && one->Args.empty()) return Decoded::Empty;
  if (one->Name.empty()) one->Name = "默认";
  out = configsFile{{std::move(*one)}, 0};
  return Decoded::Single;
}

}  // namespace

// Reads at most 4 MiB; a missing or unreadable file, or an Empty decode (got stays with no
// entries), yields the default list.
configsFile loadConfigs(const std::string& path) {
  configsFile f = defaultConfigs();
  if (path.empty()) return f;
  auto text = util::readFile(path, 4u << 20);
  if (!text) return f;
  configsFile got;
  if (decode(*text, got) == Decoded::Damaged) {
    const std::string aside = path + ".damaged";
    util::logf("运行配置无法读取，已移到 %s", aside);
    // If the rename fails the file stays in place, the failure is logged and the default is still
    // returned.
    if (std::rename(path.c_str(), aside.c_str()) != 0) util::logf("运行配置无法移开: %s", path);
    return f;
  }
  if (!got.Configs.empty()) f = std::move(got);
  return f;
}

// Name, program, args and stopOnEntry are always written; workDir and env only when non-empty.
// ordered_json keeps this key order, and the output ends with a newline.
std::string encodeConfigs(const configsFile& f) {
  util::ordered_json list = util::ordered_json::array();
  for (const runConfig& c : f.Configs) {
    util::ordered_json o;
    o["name"] = c.Name;
    o["program"] = c.Program;
    o["args"] = c.Args;
    o["stopOnEntry"] = c.StopOnEntry;
    if (!c.WorkDir.empty()) o["workDir"] = c.WorkDir;
    if (!c.Env.empty()) o["env"] = c.Env;
    list.push_back(std::move(o));
  }
  util::ordered_json root;
  root["configs"] = std::move(list);
  root["active"] = f.Active;
  return util::dumpJson(root, 2) + "\n";
}

util::Status saveConfigs(const std::string& path, const configsFile& f) {
  if (path.empty()) return util::fail("no configuration folder");
  // The parent folder is created first; its failure is returned without writing.
  if (auto st = util::makeDirs(platform::parentPath(path)); !st) return st;
  return util::writeFileAtomic(path, encodeConfigs(f));
}

// Returns a copy, never a reference into the list.
runConfig activeCfg(const configsFile& f) {
  if (f.Configs.empty()) return defaultConfig();
  if (f.Active < 0 || f.Active >= static_cast<int>(f.Configs.size())) return f.Configs[0];
  return f.Configs[static_cast<size_t>(f.Active)];
}

void commitDraft(configsFile& f, const runConfig& draft) {
  if (f.Configs.empty()) {
    f.Configs = {draft};
    f.Active = 0;
  } else {
    // An out-of-range Active is reset to 0 so the draft overwrites the first entry.
    if (f.Active < 0 || f.Active >= static_cast<int>(f.Configs.size())) f.Active = 0;
    f.Configs[static_cast<size_t>(f.Active)] = draft;
  }
  // The blank-name and blank-program rules are applied to every entry, not just the draft.
  for (runConfig& c : f.Configs) {
    if (util::trim(c.Name).empty()) c.Name = "未命名";
    if (util::trim(c.Program).empty()) c.Program = ".";
  }
}

// Example: three entries with Active 2 remove index 2 and set Active to min(2, 1) = 1; with one or
// none the list becomes the default.
void deleteActive(configsFile& f, runConfig& draft) {
  if (f.Configs.size() < 2) {
    f = defaultConfigs();
  } else {
    int a = std::clamp(f.Active, 0, static_cast<int>(f.Configs.size()) - 1);
    f.Configs.erase(f.Configs.begin() + a);
    f.Active = std::min(a, static_cast<int>(f.Configs.size()) - 1);
  }
  draft = activeCfg(f);
}

}  // namespace app::run_config

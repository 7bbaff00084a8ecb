// Session record encoding and decoding (see session_state.h).
#include "app/session/session_state.h"

#include <openssl/evp.h>

#include <cmath>

#include "app/workbench/panel_order.h"
#include "platform/paths.h"

namespace app {

namespace {

using util::json;
using util::ordered_json;

// Only JSON integers count: 3.0 parses as a float and reads as absent, as does any value outside
// the inclusive range lo to hi.
template <class T>
std::optional<T> intIn(const json& j, std::string_view key, T lo, T hi) {
  const json* m = util::findMember(j, key);
  if (!m || !m->is_number_integer()) return std::nullopt;
  int64_t v = m->get<int64_t>();
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<T>(v);
}

// Any finite number from lo to 1e6; panelH 50 (below 80) reads as absent, so the current height is
// kept; 200.5 reads as 200.5.
std::optional<float> floatAtLeast(const json& j, std::string_view key, float lo) {
  const json* m = util::findMember(j, key);
  if (!m || !m->is_number()) return std::nullopt;
  double v = m->get<double>();
  if (!std::isfinite(v) || v < lo || v > 1e6) return std::nullopt;
  return static_cast<float>(v);
}

std::optional<bool> boolOf(const json& j, std::string_view key) {
  const json* m = util::findMember(j, key);
  if (!m || !m->is_boolean()) return std::nullopt;
  return m->get<bool>();
}

// Non-integers and values outside the 32-bit range are dropped one by one; the rest keep their
// order.
std::vector<int> intList(const json& j, std::string_view key) {
  std::vector<int> out;
  const json* m = util::findMember(j, key);
  if (!m || !m->is_array()) return out;
  for (const json& v : *m)
    if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
      out.push_back(static_cast<int>(v.get<int64_t>()));
  return out;
}

// Line and column must both be non-negative integers or the entry is skipped; a non-finite, zero
// or negative scrollY reads as 0.
std::map<std::string, CursorState> cursorsOf(const json& j) {
  std::map<std::string, CursorState> out;
  const json* m = util::findMember(j, "cursors");
  if (!m || !m->is_object()) return out;
  for (const auto& [path, c] : m->items()) {
    if (!c.is_object()) continue;
    auto line = intIn<int64_t>(c, "line", 0, INT64_MAX);
    auto column = intIn<int64_t>(c, "column", 0, INT64_MAX);
    if (!line || !column) continue;  // a negative or missing position restores nothing
    double scroll = util::doubleOr(c, "scrollY", 0);
    out[path] = {*line, *column, std::isfinite(scroll) && scroll > 0 ? scroll : 0};
  }
  return out;
}

// Numbers as the session has always written them: a whole value without a fraction ("168", not
// "168.0").
ordered_json number(double v) {
  // 168.0 is written as the integer 168 and 168.5 stays a double; the 9e15 bound keeps the value
  // exact and within int64 before the cast.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
  return v;
}

}  // namespace

// Absent optionals are written as defaults (panelH 168, sidebarW 250, sidebar true, light false),
// so a decoded file then holds those values rather than absent ones.
std::string encodeSession(const SessionState& s) {
  ordered_json j = ordered_json::object();
  j["root"] = s.root;
  // No tabs are written as null, not as an empty list.
  j["tabs"] = s.tabs.empty() ? ordered_json(nullptr) : ordered_json(s.tabs);
  j["active"] = s.active;
  // Breakpoints are written only as a non-empty object; panelOrder is normalised before writing,
  // as on reading.
  if (s.breakpoints.is_object() && !s.breakpoints.empty()) j["breakpoints"] = ordered_json(s.breakpoints);
  j["panel"] = s.panel;
  j["panelTab"] = s.panelTab.value_or(0);
  j["panelH"] = number(s.panelH.value_or(168));
  std::vector<int> order = normalizePanelOrder(s.panelOrder);
  j["panelOrder"] = order;
  j["sidebar"] = s.sidebar.value_or(true);
  j["sidebarW"] = number(s.sidebarW.value_or(250));
  j["panelKind"] = s.panelKind.value_or(0);
  j["light"] = s.light.value_or(false);
  j["shellIdx"] = s.shellIdx.value_or(0);
  if (!s.terms.empty()) j["terms"] = s.terms;
  j["termIdx"] = s.termIdx;
  if (!s.cursors.empty()) {
    ordered_json c = ordered_json::object();
    for (const auto& [path, cur] : s.cursors)
      c[path] = ordered_json{{"line", cur.line}, {"column", cur.column}, {"scrollY", number(cur.scrollY)}};
    j["cursors"] = std::move(c);
  }
  return util::dumpJson(j, 2);
}

util::Result<SessionState> decodeSession(std::string_view text) {
  auto parsed = util::parseJson(text);
  if (!parsed) return util::Error{parsed.error()};
  const json& j = *parsed;
  if (!j.is_object()) return util::fail("session: not a JSON object");
  SessionState s;
  s.root = util::stringOr(j, "root");
  if (const json* tabs = util::findMember(j, "tabs"); tabs && tabs->is_array())
    for (const json& t : *tabs)
      if (t.is_string() && !t.get<std::string>().empty()) s.tabs.push_back(t.get<std::string>());
  s.active = util::stringOr(j, "active");
  if (const json* bp = util::findMember(j, "breakpoints"); bp && bp->is_object()) s.breakpoints = *bp;
  s.panel = util::boolOr(j, "panel", false);
  s.panelTab = intIn<int>(j, "panelTab", 0, 6);
  s.panelH = floatAtLeast(j, "panelH", 80);
  s.panelOrder = normalizePanelOrder(intList(j, "panelOrder"));
  s.sidebar = boolOf(j, "sidebar");
  s.sidebarW = floatAtLeast(j, "sidebarW", 190);
  s.panelKind = intIn<int>(j, "panelKind", 0, 1);
  s.light = boolOf(j, "light");
  s.shellIdx = intIn<int>(j, "shellIdx", 0, 2);
  s.terms = intList(j, "terms");
  // A termIdx that is missing, negative or not an integer reads as 0.
  s.termIdx = intIn<int>(j, "termIdx", 0, INT32_MAX).value_or(0);
  s.cursors = cursorsOf(j);
  return s;
}

std::string workspaceKey(const std::string& root) { return platform::pathKey(platform::absolutePath(root)); }

// The first six bytes give twelve hex digits, so the name is always 25 characters; a failed digest
// gives an empty name.
std::string sessionFileName(const std::string& root) {
  const std::string key = workspaceKey(root);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(key.data(), key.size(), digest, &len, EVP_sha1(), nullptr) != 1 || len < 6) return {};
  static const char* hex = "0123456789abcdef";
  std::string name = "session-";
  // High nibble first, then low nibble, for each byte.
  for (int i = 0; i < 6; ++i) {
    name.push_back(hex[digest[i] >> 4]);
    name.push_back(hex[digest[i] & 15]);
  }
  return name + ".json";
}

}  // namespace app

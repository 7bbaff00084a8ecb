#include "util/json.h"

#include <cmath>

#include "util/utf8.h"

namespace util {

namespace {

// The deepest nesting of arrays and objects, counted outside strings, stopping once over `limit`.
int nestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

template <class J>
Result<J> parseAny(std::string_view text) {
  // The parser takes a NUL byte for the end of the text; in JSON it is never valid.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return fail("json: NUL byte at " + std::to_string(nul));
  }
  if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) return fail("json: nesting too deep");
  std::string cleaned;
  if (!utf8::isValid(text)) {
    cleaned = utf8::sanitize(text);
    text = cleaned;
  }
  try {
    return J::parse(text);
  } catch (const std::exception& e) {
    return fail(std::string("json: ") + e.what());
  }
}

template <class J>
bool textValid(const J& j) {
  if (j.is_string()) return utf8::isValid(j.template get_ref<const std::string&>());
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!utf8::isValid(it.key()) || !textValid(it.value())) return false;
    }
  } else if (j.is_array()) {
    for (const J& e : j)
      if (!textValid(e)) return false;
  }
  return true;
}

// A copy whose strings and member names have each invalid byte replaced by U+FFFD, as the decoder
// reads them (the library's own replacement would make one U+FFFD of a cut character).
template <class J>
J repaired(const J& j) {
  if (j.is_string()) return utf8::sanitize(j.template get_ref<const std::string&>());
  if (j.is_object()) {
    J out = J::object();
    for (auto it = j.begin(); it != j.end(); ++it) out[utf8::sanitize(it.key())] = repaired(it.value());
    return out;
  }
  if (j.is_array()) {
    J out = J::array();
    for (const J& e : j) out.push_back(repaired(e));
    return out;
  }
  return j;
}

template <class J>
std::string dumpAny(const J& j, int indent) {
  try {
    const int width = indent < 0 ? -1 : indent;
    if (!textValid(j)) return repaired(j).dump(width, ' ', false, nlohmann::detail::error_handler_t::replace);
    return j.dump(width, ' ', false, nlohmann::detail::error_handler_t::replace);
  } catch (const std::exception&) {
    // Only reachable through a value nlohmann cannot print at all; null keeps the output valid.
    return "null";
  }
}

template <class J>
const J* findAny(const J& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

}  // namespace

Result<json> parseJson(std::string_view text) { return parseAny<json>(text); }
Result<ordered_json> parseOrderedJson(std::string_view text) { return parseAny<ordered_json>(text); }

std::string dumpJson(const json& j, int indent) { return dumpAny(j, indent); }
std::string dumpJson(const ordered_json& j, int indent) { return dumpAny(j, indent); }

const json* findMember(const json& j, std::string_view key) { return findAny(j, key); }
const ordered_json* findMember(const ordered_json& j, std::string_view key) { return findAny(j, key); }

std::string stringOr(const json& j, std::string_view key, std::string_view def) {
  const json* m = findMember(j, key);
  return m != nullptr && m->is_string() ? m->get_ref<const std::string&>() : std::string(def);
}

int64_t intOr(const json& j, std::string_view key, int64_t def) {
  const json* m = findMember(j, key);
  if (m == nullptr) return def;
  if (m->is_number_integer() && !m->is_number_unsigned()) return m->get<int64_t>();
  if (m->is_number_unsigned()) {
    uint64_t u = m->get<uint64_t>();
    return u <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(u) : def;
  }
  if (m->is_number_float()) {
    double d = m->get<double>();
    // 2^63 itself is out of range; every double below it converts exactly.
    if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
      return static_cast<int64_t>(d);
    }
  }
  return def;
}

double doubleOr(const json& j, std::string_view key, double def) {
  const json* m = findMember(j, key);
  return m != nullptr && m->is_number() ? m->get<double>() : def;
}

bool boolOr(const json& j, std::string_view key, bool def) {
  const json* m = findMember(j, key);
  return m != nullptr && m->is_boolean() ? m->get<bool>() : def;
}

}  // namespace util

/*
 * Turns wire bytes into JSON values and values back into text. repairJsonText makes one pass over
 * an incoming body, tracking only whether it is inside a string. It rewrites invalid UTF-8 and
 * lone surrogate escapes, and it records bracket depth so a caller can refuse deep text before
 * parseJson's recursive parse. parseJson refuses NUL bytes and turns parser exceptions into an
 * empty result. writeJson walks a value recursively and escapes strings itself through
 * writeString, so invalid bytes in a string become replacement characters instead of a library
 * exception.
 */
#include "lsp/json_text.h"

#include <algorithm>

#include "util/utf8.h"

namespace lsp {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of a "\uXXXX" escape starting at s[i] (the backslash), or -1.
int escapeAt(std::string_view s, size_t i) {
  // Six bytes are needed, the backslash, 'u' and four hex digits; a shorter tail yields -1.
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
  int v = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    int d = hexDigit(s[k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

void writeString(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  out.push_back('"');
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // ASCII bytes are handled one at a time. Quote, backslash and control bytes get escapes; all
    // other ASCII is copied as is.
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          if (c < 0x20) {
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
          } else {
            out.push_back(static_cast<char>(c));
          }
      }
      ++i;
      continue;
    }
    // A valid non-ASCII sequence is copied unchanged. Otherwise one replacement character is
    // written, and i moves on by the length that decode reports.
    auto d = util::utf8::decode(s, i);
    if (d.valid) {
      out.append(s.substr(i, d.len));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += d.len;
  }
  out.push_back('"');
}

void writeValue(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      // An ordered_json object yields its members in stored order, so keys are written in that
      // order.
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out.push_back(',');
        first = false;
        writeString(out, it.key());
        out.push_back(':');
        writeValue(out, it.value());
      }
      out.push_back('}');
      break;
    }
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& e : v) {
        if (!first) out.push_back(',');
        first = false;
        writeValue(out, e);
      }
      out.push_back(']');
      break;
    }
    case Json::value_t::string:
      writeString(out, v.get_ref<const std::string&>());
      break;
    // Binary and discarded values have no JSON text, so they are written as null.
    case Json::value_t::binary:
    case Json::value_t::discarded:
      out += "null";
      break;
    default:
      // Numbers, booleans and null: the library's own text, which cannot fail.
      out += v.dump();
  }
}

}  // namespace

std::string repairJsonText(std::string_view body, int* maxDepth) {
  std::string out;
  out.reserve(body.size());
  bool inString = false;
  int depth = 0, deepest = 0;
  for (size_t i = 0; i < body.size();) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    // Bytes at or above 0x80 are repaired wherever they stand, inside or outside strings.
    if (c >= 0x80) {
      auto d = util::utf8::decode(body, i);
      if (d.valid) {
        out.append(body.substr(i, d.len));
      } else {
        out += "\xEF\xBF\xBD";
      }
      i += d.len;
      continue;
    }
    if (!inString) {
      // Brackets count only outside strings. A stray closer can make depth negative, but deepest
      // only ever grows.
      if (c == '"') inString = true;
      if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
      if (c == ']' || c == '}') --depth;
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (c == '"') {
      inString = false;
      out.push_back('"');
      ++i;
      continue;
    }
    // An ordinary string byte, or a backslash that is the body's last byte, is copied unchanged.
    if (c != '\\' || i + 1 >= body.size()) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    int v = escapeAt(body, i);
    if (v < 0) {
      // Another escape (or a broken one, which the parser reports): copy the pair as it is. A byte
      // above ASCII after the backslash is left to the next round, which repairs it.
      const size_t n = static_cast<unsigned char>(body[i + 1]) < 0x80 ? 2 : 1;
      out.append(body.substr(i, n));
      i += n;
      continue;
    }
    if (v >= 0xD800 && v <= 0xDBFF) {
      int low = escapeAt(body, i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.append(body.substr(i, 12));
        i += 12;
      } else {
        out += "\\ufffd";
        i += 6;
      }
    } else if (v >= 0xDC00 && v <= 0xDFFF) {
      // A low surrogate with no high surrogate before it is replaced as well.
      out += "\\ufffd";
      i += 6;
    } else {
      out.append(body.substr(i, 6));
      i += 6;
    }
  }
  if (maxDepth) *maxDepth = deepest;
  return out;
}

std::optional<Json> parseJson(std::string_view text, std::string* error) {
  // The parser takes a NUL byte for the end of the text; in JSON it is never valid.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    // The error gives the byte offset of the first NUL in the text.
    if (error) *error = "NUL byte at " + std::to_string(nul);
    return std::nullopt;
  }
  try {
    // The iterator overload of parse throws on malformed text; the catch below turns that into an
    // empty result.
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::string writeJson(const Json& value) {
  std::string out;
  // Recursion depth follows the value's nesting, which is why callers limit depth first.
  writeValue(out, value);
  return out;
}

}  // namespace lsp

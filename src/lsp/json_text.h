// JSON text at the edge of the wire: repairing incoming bodies (invalid UTF-8 and lone surrogate
// escapes become U+FFFD so a reply is never lost to a strict parser) and writing outgoing values
// without ever throwing (each invalid byte of a text is sent as U+FFFD, one per byte, matching the
// column model of positions.h). Pure functions; any thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lsp {

// Outgoing and incoming JSON values keep the order of their members.
using Json = nlohmann::ordered_json;

// The body with every invalid UTF-8 byte replaced by U+FFFD and, inside strings, every lone
// surrogate escape (\uD800 without its pair, or a stray \uDC00) replaced by \uFFFD. `maxDepth`,
// when given, gets the deepest nesting of arrays and objects.
std::string repairJsonText(std::string_view body, int* maxDepth = nullptr);

// Values nested deeper than this are refused: reading and writing them recurses.
inline constexpr int kMaxJsonDepth = 512;

// Parses JSON text (after repair); nothing when it is not one JSON value or holds a NUL byte.
// `error` gets the parser's words when given.
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);

// Compact JSON text of a value. Never throws.
std::string writeJson(const Json& value);

}  // namespace lsp

// JSON helpers over nlohmann::json that never throw: parsing into a Result, dumping that replaces
// each invalid UTF-8 byte by U+FFFD, telling an absent member from null, and typed getters with
// defaults for reading settings and protocol messages. Pure functions; any thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.h"

namespace util {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Deeper nesting than this is refused: copying or printing such a value would recurse that deep.
inline constexpr int kMaxJsonDepth = 1000;

// Parses a complete JSON text. Invalid UTF-8 inside the text reads as U+FFFD per byte; a NUL byte
// anywhere is an error ("json: NUL byte at 12"); a syntax error keeps the parser's words ("json:
// syntax error at line 1, column 5: ...").
Result<json> parseJson(std::string_view text);
Result<ordered_json> parseOrderedJson(std::string_view text);

// `indent` < 0 gives the compact form; otherwise members on their own lines indented by that many
// spaces. Never throws; invalid UTF-8 in strings comes out as U+FFFD.
std::string dumpJson(const json& j, int indent = -1);
std::string dumpJson(const ordered_json& j, int indent = -1);

// The member `key` of an object, or nullptr when `j` is not an object or has no such member; a
// member that is null is found (and is_null()).
const json* findMember(const json& j, std::string_view key);
const ordered_json* findMember(const ordered_json& j, std::string_view key);

// Typed reads of a member with a default for absent members, null and values of another type.
// Integers accept numbers with an integral value inside the range of int64.
std::string stringOr(const json& j, std::string_view key, std::string_view def = {});
int64_t intOr(const json& j, std::string_view key, int64_t def = 0);
double doubleOr(const json& j, std::string_view key, double def = 0);
bool boolOr(const json& j, std::string_view key, bool def);

}  // namespace util

// The workspace's ".gitignore" rules: parsing the file's text into ordered rules and deciding whether
// a path relative to the workspace is ignored (the last matching rule decides; "!" re-includes).
// Globs match in time proportional to pattern times text (no exponential backtracking on "*" or
// "**"). Pure; any thread. Used by quick open and text search.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace util {

struct IgnoreRule {
  std::vector<std::string> segs;  // the pattern split at "/"
  bool negate = false;            // the line began with "!"
  bool dirOnly = false;           // the line ended with "/"
  bool hasPath = false;           // anchored: began with "/" or contains "/"
};

using IgnoreRules = std::vector<IgnoreRule>;

enum class EntryKind { File, Dir };

// The rules of a ".gitignore" text; absent when no line gives a rule.
std::optional<IgnoreRules> parseIgnoreRules(std::string_view text);
// The rules of root/.gitignore; absent when the root is empty or the file cannot be read.
std::optional<IgnoreRules> loadIgnoreRules(std::string_view root);
// True when `rel` (relative to the root, "/" or "\" separated) is ignored.
bool ignored(const std::optional<IgnoreRules>& rules, std::string_view rel, EntryKind kind);

// One path segment against one glob segment: "*" any run, "?" one character, "[a-z]" / "[^x]"
// classes, "\" escapes. A malformed pattern never matches.
bool globMatch(std::string_view pattern, std::string_view text);
// Pattern segments (where "**" stands for any number of segments) against path segments.
bool matchSegs(const std::vector<std::string>& pattern, const std::vector<std::string>& path);

}  // namespace util

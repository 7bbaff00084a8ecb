// Path helpers for the system's own path syntax: lexical cleaning, absolute paths, containment by
// components, comparison keys (case-sensitive on Linux, case-insensitive on Windows), base name and
// parent. Pure functions apart from absolute(), which reads the working folder; any thread.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The path separator of this system ('/' on Linux, '\\' on Windows).
char pathSeparator();

// Lexical cleaning: repeated separators folded, "." removed, ".." applied where a parent is named
// ("/.." stays "/", a relative path keeps leading ".."), no trailing separator; "" becomes ".".
std::string cleanPath(std::string_view path);
bool isAbsolutePath(std::string_view path);
// `path` made absolute against the working folder, then cleaned.
std::string absolutePath(std::string_view path);
// `base` joined with `rel` and cleaned; an absolute `rel` stands on its own.
std::string joinPath(std::string_view base, std::string_view rel);

// True when `path` is `folder` or lies inside it, compared by whole components after cleaning both
// with the system's case rules: "/a/bc" is not within "/a/b".
bool within(std::string_view path, std::string_view folder);

// The key under which two paths compare equal: the cleaned path, lower-cased where the file system
// ignores case.
std::string pathKey(std::string_view path);
bool samePath(std::string_view a, std::string_view b);

// The last component ("c" for "/a/b/c/"; "/" for "/"), and the path without it ("/a/b"; "/" for
// "/a"; "." for a bare name).
std::string baseName(std::string_view path);
std::string parentPath(std::string_view path);

}  // namespace platform

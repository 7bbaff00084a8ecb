// Conversions between file paths and `file` URIs, long-form normalisation of paths, and the Go file
// test. The path rules are a parameter (Posix paths on Linux, drive-letter and UNC paths on Windows)
// so both are exercised on any machine; the one-argument forms use this system's rules. Pure
// functions apart from the system query of NormalizePath; any thread.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lsp {

enum class PathStyle { Posix, Windows };

// The rules of the system the IDE runs on.
PathStyle hostPathStyle();

// "/home/u/a b.go" -> "file:///home/u/a%20b.go"; "C:\work\a b.go" -> "file:///C:/work/a%20b.go";
// "\\server\share\a.go" -> "file://server/share/a.go". Bytes outside letters, digits and
// - _ . ~ $ & + , / : ; = @ are percent-encoded with upper-case hex digits.
std::string PathToURI(std::string_view path, PathStyle style);
std::string PathToURI(std::string_view path);

// The inverse: the URI's path percent-decoded once. Empty text when the URI is not a readable
// `file` URI (another scheme, a broken escape, an encoded NUL). Posix drops a host; Windows turns
// a host into a UNC path and drops the slash before a drive letter.
std::string URIToPath(std::string_view uri, PathStyle style);
std::string URIToPath(std::string_view uri);

// The system's long form of an existing path (Windows expands 8.3 names), or nothing.
using LongPathQuery = std::function<std::optional<std::string>(const std::string& path)>;

// The path with long component names. A path that does not exist yet keeps its missing tail and
// gets its nearest existing ancestor normalised.
std::string NormalizePath(std::string_view path, PathStyle style, const LongPathQuery& query);
std::string NormalizePath(std::string_view path);

// True when the lower-cased path ends in ".go".
bool IsGoFile(std::string_view path);

}  // namespace lsp

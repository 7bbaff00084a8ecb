// Small string helpers on std::string_view: trimming ASCII white space, splitting, joining, prefix
// and suffix tests, ASCII lower case and replacement. Pure functions; any thread. Letter case of
// non-ASCII text is ICU's business, not these helpers'.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace util {

bool isAsciiSpace(char c);
std::string_view trim(std::string_view s);
std::string_view trimLeft(std::string_view s);
std::string_view trimRight(std::string_view s);

// Splits at every occurrence of `sep`: "a,,b" gives {"a", "", "b"} and "" gives {""}. An empty
// separator gives the whole text as the only part.
std::vector<std::string> split(std::string_view s, std::string_view sep);
// Lines without their "\n" or "\r\n"; a final line ending does not add an empty line.
std::vector<std::string> splitLines(std::string_view s);
std::string join(const std::vector<std::string>& parts, std::string_view sep);

bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view part);

std::string toLowerAscii(std::string_view s);
// Every non-overlapping occurrence of `from`, left to right; an empty `from` changes nothing.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

}  // namespace util

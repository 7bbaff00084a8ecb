// The message catalog: every interface text is looked up by a dotted key in Simplified Chinese
// ("zh-CN", the default) or English ("en"). T and Lang may be called from any thread; SetLang too
// (it is rare and takes a write lock). The two maps are built once on first use and never change.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "util/format.h"

namespace i18n {

inline constexpr std::string_view kLangZh = "zh-CN";
inline constexpr std::string_view kLangEn = "en";

// The text of `key` in the current language. Fallbacks: an English text missing falls back to the
// Chinese one; a key missing from the catalog comes back as the key itself. The reference stays
// valid for the life of the process.
const std::string& T(std::string_view key);

// T(key) with its placeholders filled in order: Tf("view.status.pos", line, col).
template <class... A>
std::string Tf(std::string_view key, const A&... args) {
  return util::format(T(key), args...);
}

// The current language code: "zh-CN" or "en".
std::string Lang();

// Switches the language. Accepts exactly "zh-CN" or "en" (letter case matters); anything else
// changes nothing and returns false.
bool SetLang(std::string_view code);

// The text stored for `key` in the language `code`, without fallbacks; null when absent.
const std::string* findText(std::string_view code, std::string_view key);

// Every text of both languages, so the font atlas can hold all of their glyphs.
std::vector<std::string_view> allTexts();

}  // namespace i18n

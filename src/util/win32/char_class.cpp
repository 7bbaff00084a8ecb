// Windows side of util/char_class.h: the system's character types (GetStringTypeW) of the code
// point's UTF-16 form, with the classes it does not tell apart (format characters, private use,
// surrogates, noncharacters) named here.
#include <windows.h>

#include "util/char_class.h"

namespace util {

namespace {

bool isFormatChar(char32_t cp) {
  return cp == 0xAD || (cp >= 0x600 && cp <= 0x605) || cp == 0x61C || cp == 0x6DD || cp == 0x70F ||
         cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x206F) || cp == 0xFEFF ||
         (cp >= 0xFFF9 && cp <= 0xFFFB) || cp == 0x110BD || (cp >= 0x1D173 && cp <= 0x1D17A) ||
         cp == 0xE0001 || (cp >= 0xE0020 && cp <= 0xE007F);
}

}  // namespace

bool isGraphicChar(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  if ((cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000) return false;  // private use
  if ((cp & 0xFFFE) == 0xFFFE || (cp >= 0xFDD0 && cp <= 0xFDEF)) return false;
  if (isFormatChar(cp) || cp == 0x2028 || cp == 0x2029) return false;
  wchar_t units[2];
  int n = 1;
  if (cp >= 0x10000) {
    units[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    n = 2;
  } else {
    units[0] = static_cast<wchar_t>(cp);
  }
  WORD type[2] = {0, 0};
  if (!::GetStringTypeW(CT_CTYPE1, units, n, type)) return false;
  if (!(type[0] & C1_DEFINED)) return false;
  return !(type[0] & (C1_CNTRL | C1_SPACE | C1_BLANK));
}

}  // namespace util

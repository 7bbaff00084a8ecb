// The character-type locale on Windows (see locale.h): the C runtime's UTF-8 locale (".UTF-8",
// Windows 10 1803 and later), else "C"; the window's text goes through the wide calls either way.
#include <clocale>

#include "platform/locale.h"

namespace platform {

std::string useUtf8Locale() {
  for (const char* name : {".UTF-8", ".utf8"}) {
    if (const char* got = std::setlocale(LC_CTYPE, name)) return got;
  }
  std::setlocale(LC_CTYPE, "C");
  return "C";
}

}  // namespace platform

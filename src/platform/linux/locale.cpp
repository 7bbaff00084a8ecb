// The UTF-8 character-type locale on Linux (see locale.h): setlocale(LC_CTYPE) with the user's
// environment first, then the built-in C.UTF-8 of glibc.
#include "platform/locale.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>

namespace platform {
namespace {

bool codesetIsUtf8() {
  const char* cs = ::nl_langinfo(CODESET);
  return cs && (::strcasecmp(cs, "UTF-8") == 0 || ::strcasecmp(cs, "utf8") == 0);
}

}  // namespace

std::string useUtf8Locale() {
  for (const char* name : {"", "C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    const char* got = std::setlocale(LC_CTYPE, name);
    if (got && codesetIsUtf8()) return got;
  }
  std::setlocale(LC_CTYPE, "C");
  return "C";
}

}  // namespace platform

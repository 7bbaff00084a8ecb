// The light/dark preference on Windows: AppsUseLightTheme under the user's Personalize key (1
// light, 0 dark). A missing key or value means dark, as every failure does.
#include <windows.h>

#include "platform/system_theme.h"

namespace platform {

bool systemPrefersLight() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  LSTATUS st = ::RegGetValueW(HKEY_CURRENT_USER,
                              L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                              L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  return st == ERROR_SUCCESS && value != 0;
}

}  // namespace platform

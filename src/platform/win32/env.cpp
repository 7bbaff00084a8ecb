// GetEnvironmentVariableW with a buffer grown to the value's size.
#include "platform/win32/env.h"

#include <windows.h>

#include "util/win32/wide.h"

namespace platform::win {

std::optional<std::string> getEnv(const char* name) {
  std::wstring wname = util::win::widen(name);
  std::wstring buf(256, L'\0');
  while (true) {
    ::SetLastError(0);
    // Clearing the error first makes a zero return readable: ERROR_ENVVAR_NOT_FOUND means the
    // variable is unset, and anything else means it exists with an empty value.
    DWORD n = ::GetEnvironmentVariableW(wname.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < buf.size()) return util::win::narrow(std::wstring_view(buf.data(), n));
    // A buffer that is too small makes the call return the size it needs, terminator included, and
    // the loop retries in case the value has grown meanwhile.
    buf.resize(n);
  }
}

}  // namespace platform::win

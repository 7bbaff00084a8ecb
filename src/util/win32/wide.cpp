// UTF-8/UTF-16 conversion through the system, error texts and long paths for the wide calls.
#include "util/win32/wide.h"

#include <windows.h>

namespace util::win {

std::wstring widen(std::string_view s) {
  if (s.empty()) return {};
  // The first call, with no output buffer, only measures the UTF-16 length; the second fills a
  // string of exactly that size. Empty input returns early, before these calls.
  int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view s) {
  if (s.empty()) return {};
  // The same two-pass measure-then-fill as widen, in the other direction.
  int n = ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string errorText(unsigned long code) {
  wchar_t* buf = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the cast pointer, which is why it is released with LocalFree below.
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text;
  if (n > 0 && buf != nullptr) text = narrow(std::wstring_view(buf, n));
  if (buf != nullptr) ::LocalFree(buf);
  // Trims the trailing line break, spaces and final period, e.g. "Access is denied.\r\n" becomes
  // "Access is denied".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  // With no system text the code still yields a message, e.g. "error 5".
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

std::string lastError(const char* op, const std::string& path) {
  // Read before any string is built, so later calls cannot replace the thread's last error.
  DWORD e = ::GetLastError();
  return std::string(op) + " " + path + ": " + errorText(e);
}

std::wstring longPath(std::wstring_view path) {
  if (path.empty()) return {};
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return std::wstring(path);
  std::wstring in(path);
  // Asked with a zero-size buffer, the call returns the size needed including the terminator; the
  // second call returns the length without it, and the resize drops that terminator.
  DWORD n = ::GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
  if (n == 0) return in;
  std::wstring full(n, L'\0');
  n = ::GetFullPathNameW(in.c_str(), n, full.data(), nullptr);
  full.resize(n);
  // A UNC path "\\server\share\x" becomes "\\?\UNC\server\share\x".
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring longPath(const std::string& path) { return longPath(std::wstring_view(widen(path))); }

}  // namespace util::win

// The user's data protection on Windows: the secret is sealed with CryptProtectData (bound to the
// user's logon credentials, with the secret's name as extra entropy so one sealed value cannot be
// passed off as another) and only the sealed bytes are kept, as a binary value under
// HKCU\Software\Corvo\Secrets. The clear text never reaches the registry, a file or the log.
#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "platform/secret.h"
#include "util/win32/wide.h"

namespace platform {

namespace {

constexpr const wchar_t* kKey = L"Software\\Corvo\\Secrets";

util::Error regError(const char* op, std::string_view name, LSTATUS st) {
  return util::fail(std::string("secret ") + op + " " + std::string(name) + ": " + util::win::errorText(st));
}

DATA_BLOB blobOf(std::string_view s) {
  DATA_BLOB b{};
  b.cbData = static_cast<DWORD>(s.size());
  b.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(s.data()));
  return b;
}

// Wipes a clear-text buffer before it is freed.
void wipe(void* p, size_t n) { ::SecureZeroMemory(p, n); }

}  // namespace

util::Status storeSecret(std::string_view name, std::string_view secret) {
  if (name.empty()) return util::fail("secret store: empty name");
  DATA_BLOB in = blobOf(secret), entropy = blobOf(name), out{};
  if (!::CryptProtectData(&in, L"Corvo", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return util::fail("secret store " + std::string(name) + ": " + util::win::errorText(::GetLastError()));
  }
  HKEY key = nullptr;
  LSTATUS st = ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
  if (st == ERROR_SUCCESS) {
    st = ::RegSetValueExW(key, util::win::widen(name).c_str(), 0, REG_BINARY, out.pbData, out.cbData);
    ::RegCloseKey(key);
  }
  ::LocalFree(out.pbData);
  if (st != ERROR_SUCCESS) return regError("store", name, st);
  return {};
}

util::Result<std::string> loadSecret(std::string_view name) {
  if (name.empty()) return util::fail("secret load: empty name");
  const std::wstring value = util::win::widen(name);
  DWORD size = 0;
  LSTATUS st = ::RegGetValueW(HKEY_CURRENT_USER, kKey, value.c_str(), RRF_RT_REG_BINARY, nullptr, nullptr, &size);
  if (st == ERROR_FILE_NOT_FOUND) return util::fail("secret load " + std::string(name) + ": none stored");
  if (st != ERROR_SUCCESS) return regError("load", name, st);
  std::vector<BYTE> sealed(size);
  st = ::RegGetValueW(HKEY_CURRENT_USER, kKey, value.c_str(), RRF_RT_REG_BINARY, nullptr, sealed.data(), &size);
  if (st != ERROR_SUCCESS) return regError("load", name, st);
  DATA_BLOB in{size, sealed.data()}, entropy = blobOf(name), out{};
  if (!::CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return util::fail("secret load " + std::string(name) + ": " + util::win::errorText(::GetLastError()));
  }
  std::string secret(reinterpret_cast<const char*>(out.pbData), out.cbData);
  wipe(out.pbData, out.cbData);
  ::LocalFree(out.pbData);
  return secret;
}

util::Status clearSecret(std::string_view name) {
  if (name.empty()) return util::fail("secret clear: empty name");
  HKEY key = nullptr;
  LSTATUS st = ::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key);
  if (st == ERROR_FILE_NOT_FOUND) return {};
  if (st != ERROR_SUCCESS) return regError("clear", name, st);
  st = ::RegDeleteValueW(key, util::win::widen(name).c_str());
  ::RegCloseKey(key);
  if (st != ERROR_SUCCESS && st != ERROR_FILE_NOT_FOUND) return regError("clear", name, st);
  return {};
}

}  // namespace platform

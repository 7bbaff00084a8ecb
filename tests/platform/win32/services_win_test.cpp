// Windows services: the data-protected secret store, the known folders, the registry's theme
// preference and the shell helpers' checks.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/secret.h"
#include "platform/shell_open.h"
#include "platform/support/temp_dir.h"
#include "platform/system_theme.h"

namespace {

using testsupport::ScopedEnv;

// The first call passes no buffer and only reports the size; the vector is sized to it and filled
// by the second call. A missing value makes the first call fail and the result empty, which the
// test reads as nothing stored.
std::vector<BYTE> storedBytes(const wchar_t* name) {
  DWORD size = 0;
  if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Corvo\\Secrets", name, RRF_RT_REG_BINARY, nullptr, nullptr,
                     &size) != ERROR_SUCCESS) {
    return {};
  }
  std::vector<BYTE> v(size);
  ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Corvo\\Secrets", name, RRF_RT_REG_BINARY, nullptr, v.data(), &size);
  return v;
}

TEST(WinSecret, RoundTripSealedNeverInClear) {
  // Multi-byte UTF-8 in the middle checks that non-ASCII bytes survive the round trip.
  const std::string secret = "sk-test-\xe5\xaf\x86\xe9\x92\xa5-0123456789";
  ASSERT_TRUE(platform::storeSecret("test.key", secret));
  auto back = platform::loadSecret("test.key");
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, secret);

  std::vector<BYTE> sealed = storedBytes(L"test.key");
  ASSERT_FALSE(sealed.empty());
  std::string raw(sealed.begin(), sealed.end());
  // Finding the plain prefix anywhere in the registry bytes would mean the value was kept
  // unsealed.
  EXPECT_EQ(raw.find("sk-test"), std::string::npos) << "the secret is stored in clear";

  // A sealed value copied under another name does not open there.
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Corvo\\Secrets", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  ::RegSetValueExW(key, L"test.other", 0, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size()));
  ::RegCloseKey(key);
  // The copy holds the same sealed bytes, so its failing shows that opening depends on the name
  // the value was stored under.
  EXPECT_FALSE(platform::loadSecret("test.other"));

  ASSERT_TRUE(platform::storeSecret("test.key", "replaced"));
  EXPECT_EQ(platform::loadSecret("test.key").value(), "replaced");
  ASSERT_TRUE(platform::clearSecret("test.key"));
  ASSERT_TRUE(platform::clearSecret("test.other"));
  EXPECT_TRUE(platform::clearSecret("test.key"));  // none stored: still fine
  auto gone = platform::loadSecret("test.key");
  ASSERT_FALSE(gone);
  // A missing secret is an error rather than an empty value.
  EXPECT_NE(gone.error().find("none stored"), std::string::npos);
  EXPECT_FALSE(platform::storeSecret("", "x"));
}

TEST(WinDirs, KnownFoldersAndTheirVariables) {
  struct Case {
    std::optional<std::string> appData, localAppData;
    bool fromVariables;
  };
  // A relative APPDATA and an empty LOCALAPPDATA are ignored like unset ones, which leads to the
  // known folders.
  const Case cases[] = {
      {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Local", true},
      {"relative\\cfg", "", false},
      {std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    ScopedEnv roaming("APPDATA", c.appData);
    ScopedEnv local("LOCALAPPDATA", c.localAppData);
    std::string cfg = platform::configDirFor("corvo"), cache = platform::cacheDirFor("corvo");
    if (c.fromVariables) {
      EXPECT_EQ(cfg, *c.appData + "\\corvo");
      EXPECT_EQ(cache, *c.localAppData + "\\corvo");
    } else {
      // The system's known folders: absolute, and never under the working folder.
      EXPECT_TRUE(platform::isAbsolutePath(cfg)) << cfg;
      EXPECT_TRUE(platform::isAbsolutePath(cache)) << cache;
      EXPECT_EQ(platform::baseName(cfg), "corvo");
    }
  }
  EXPECT_TRUE(platform::isAbsolutePath(platform::homeDir()));
  // App names holding a separator, a drive prefix or a parent step give an empty string instead of
  // a path.
  for (const char* bad : {"a\\b", "c:x", ".."}) EXPECT_EQ(platform::cacheDirFor(bad), "") << bad;
}

TEST(WinTheme, ReadsAppsUseLightTheme) {
  const wchar_t* path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  HKEY key = nullptr;
  // Creating the key, rather than opening it, lets the test run where the key does not exist yet.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  struct Case {
    std::optional<DWORD> value;
    bool light;
  };
  // 1 means light, 0 dark, and a missing value counts as not light.
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{std::nullopt, false}}) {
    if (c.value) {
      // RegSetValueExW takes the value as bytes, so the DWORD needs an addressable copy; sizeof v
      // is 4.
      DWORD v = *c.value;
      ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    } else {
      ::RegDeleteValueW(key, L"AppsUseLightTheme");
    }
    EXPECT_EQ(platform::systemPrefersLight(), c.light);
  }
  ::RegCloseKey(key);
}

TEST(WinShell, AddressesAndRefusals) {
  struct Case {
    std::string path, uri;
  };
  // Spaces become %20 and '#' %23. Drive paths get an empty host and three slashes, and a UNC
  // path's server becomes the host. Backslashes turn into slashes, and each non-ASCII byte is
  // percent-encoded in upper-case hex.
  const Case cases[] = {
      {"C:\\a b\\c.txt", "file:///C:/a%20b/c.txt"},
      {"\\\\srv\\share\\x#1", "file://srv/share/x%231"},
      {"D:\\\xe4\xb8\xad", "file:///D:/%E4%B8%AD"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::encodedFileUri(c.path), c.uri);
  // openUrl refuses file URIs, script and settings schemes, and bare program paths.
  for (const char* bad : {"file:///C:/x", "javascript:alert(1)", "ms-settings:", "C:\\Windows\\notepad.exe"}) {
    EXPECT_FALSE(platform::openUrl(bad)) << bad;
  }
  EXPECT_FALSE(platform::openWithDefaultApp(""));
  EXPECT_FALSE(platform::revealInFileManager(""));
}

}  // namespace
